// gecko-server: the game's leaderboard service. See the README's "Game server" section.
#include <CLI/CLI.hpp>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

#include "server/CountryLookup.h"
#include "server/EventStore.h"
#include "server/GameServer.h"
#include "server/RedisBoardStore.h"
#include "server/ServerSecrets.h"
#include "server/board/SqliteBoardStore.h"

// Reads the options, loads the keys, opens the stores, then serves until a signal arrives. It
// returns 2 for settings that cannot be used, 1 when a store cannot be opened or the address
// cannot be bound, and 0 after a stop. The objects that settings points to are locals here,
// declared before the server so that they outlive it.
int main(int argc, char** argv) {
  using namespace gecko;
  CLI::App app{"Gecko Run game server: leaderboards over HTTP"};
  std::string db, host = "127.0.0.1", appKeyFile, appKeySettings, secretFile, redis, accessLog = "-";
  int port = 8080;
  server::ServerSettings settings;
  app.add_option("--db", db, "SQLite database file (created when missing)");
  // 0 is allowed; the start-up line prints the port that Bind returned, not this value.
  app.add_option("--port", port, "TCP port")->check(CLI::Range(0, 65535));
  app.add_option("--host", host, "address to listen on");
  // The option is kept in a variable so that the next one can exclude it: the app key comes from a
  // key file or from a settings file, not both.
  auto* keyFileOpt = app.add_option("--app-key-file", appKeyFile, "file holding the key clients send as app_key");
  app.add_option("--app-key-settings", appKeySettings,
                 "the game's settings file whose m_appKey is the app key (data/Config/LeaderboardSettings.json)")
      ->excludes(keyFileOpt);
  app.add_option("--secret-file", secretFile, "file holding the token-signing secret");
  app.add_option("--redis", redis, "HOST:PORT of a Redis server holding the boards (instead of SQLite)");
  server::RedisOptions redisOptions;
  app.add_option("--redis-sentinel", redisOptions.sentinels,
                 "HOST:PORT of a Sentinel to ask for the Redis primary (repeatable; instead of --redis)");
  app.add_option("--redis-master", redisOptions.masterName, "the primary's name at the Sentinels");
  app.add_flag("--redis-cluster", redisOptions.cluster, "--redis is a node of a Redis Cluster");
  app.add_option("--redis-timeout-ms", redisOptions.timeoutMs, "longest wait for Redis to connect or answer")
      ->check(CLI::Range(50, 60000));
  app.add_option("--redis-replicas", redisOptions.replicas,
                 "acknowledge a write once this many replicas hold it (WAIT); fewer answers 503")
      ->check(CLI::Range(0, 16));
  app.add_option("--redis-wait-ms", redisOptions.waitMs, "longest wait for the replicas")->check(CLI::Range(1, 60000));
  app.add_flag("--insecure-scores", settings.insecureScores, "accept scores without run tokens (local play, tests)");
  app.add_option("--login-limit", settings.loginPerMinute, "logins per minute per address (0: no limit)");
  app.add_option("--write-limit", settings.writePerMinute, "runs and submissions per minute per player (0: no limit)");
  app.add_option("--read-limit", settings.readPerMinute, "reads per minute per player (0: no limit)");
  app.add_option("--threads", settings.threads, "request handler threads (connections hold none)")
      ->check(CLI::Range(1, 1024));
  // The options take seconds while settings holds milliseconds. The defaults are converted here so
  // that the help shows them in seconds, and the values go back after parsing: 1.5 becomes 1500.
  // The lower bound of 0.01 gives 10 ms, so no timeout can round down to 0, and the upper bound
  // gives 3600000, which fits an int.
  double headerTimeout = settings.headerTimeoutMs / 1000.0, requestTimeout = settings.requestTimeoutMs / 1000.0,
         idleTimeout = settings.idleTimeoutMs / 1000.0;
  app.add_option("--header-timeout", headerTimeout, "seconds from a request's first byte to its last header")
      ->check(CLI::Range(0.01, 3600.0));
  app.add_option("--request-timeout", requestTimeout, "seconds from a request's first byte to its last body byte")
      ->check(CLI::Range(0.01, 3600.0));
  app.add_option("--idle-timeout", idleTimeout, "seconds a kept-alive connection may wait for its next request")
      ->check(CLI::Range(0.01, 3600.0));
  app.add_option("--connections-per-address", settings.connectionsPerAddress,
                 "open connections one address may hold; more are answered 429")
      ->check(CLI::Range(1, 100000));
  app.add_option("--access-log", accessLog, "access log file, '-' for standard output, 'off' for none");
  std::string geoV4 = server::CountryLookup::DEFAULT_V4, geoV6 = server::CountryLookup::DEFAULT_V6, eventNames;
  std::vector<std::string> proxies;
  app.add_option("--geoip", geoV4, "GeoIP country database for IPv4 ('' for none)");
  app.add_option("--geoip6", geoV6, "GeoIP country database for IPv6 ('' for none)");
  app.add_option("--trusted-proxy", proxies, "address of a proxy whose X-Forwarded-For is believed (repeatable)");
  app.add_option("--event-names", eventNames, "the game's AnalyticsManager.json, when its event names differ from the shipped ones");
  std::string webDir;
  app.add_option("--web", webDir, "folder of the browser game (build-web/play) to serve at /play/");
  app.add_option("--event-limit", settings.eventBatchesPerMinute, "event batches per minute per address (0: no limit)");
  // Returns from main on --help or a bad option, before any file or store is touched.
  CLI11_PARSE(app, argc, argv);
  settings.headerTimeoutMs = static_cast<int>(headerTimeout * 1000);
  settings.requestTimeoutMs = static_cast<int>(requestTimeout * 1000);
  settings.idleTimeoutMs = static_cast<int>(idleTimeout * 1000);

  // Every open connection is a descriptor: take all the system allows.
  rlimit files{};
  // Raises the soft limit to the hard one, which needs no privilege. If that fails, the limit is
  // read again, so the warning below tells the real number: a soft limit of 1024 under a hard
  // limit of 65536 becomes 65536 and stays silent, while 1024 under 1024 warns.
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::getrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < 4096)
    std::cerr << "gecko-server: WARNING: at most " << files.rlim_cur
              << " open files; each connection takes one (raise the hard limit, ulimit -Hn)\n";

  // Either Redis option selects Redis. --db may still be given with it, and then only says where
  // generated key files go.
  const bool useRedis = !redis.empty() || !redisOptions.sentinels.empty();
  if (db.empty() && !useRedis) {
    std::cerr << "gecko-server: give --db FILE (or --redis HOST:PORT, or --redis-sentinel HOST:PORT)\n";
    return 2;
  }
  if (!redis.empty() && !redisOptions.sentinels.empty()) {
    std::cerr << "gecko-server: give --redis or --redis-sentinel, not both\n";
    return 2;
  }
  std::string error;
  // A settings file wins outright, and the other places are not tried when it fails. Otherwise the
  // key needs at least 16 bytes, and with --db scores.db it may be kept in scores.db.app-key.
  auto appKey = !appKeySettings.empty()
                    ? server::LoadAppKeyFromSettings(appKeySettings, 16, error)
                    : server::LoadSecret(appKeyFile, "GECKO_APP_KEY", db.empty() ? "" : db + ".app-key", 16, error);
  if (!appKey) {
    std::cerr << "gecko-server: app key: " << error << "\n";
    return 2;
  }
  // Needs at least 32 bytes. Keep the same secret between starts: tokens signed under another one
  // no longer verify.
  auto secret = server::LoadSecret(secretFile, "GECKO_SERVER_SECRET", db.empty() ? "" : db + ".secret", 32, error);
  if (!secret) {
    std::cerr << "gecko-server: secret: " << error << "\n";
    return 2;
  }
  settings.appKey = appKey->value;
  settings.secret = secret->value;
  std::cout << "gecko-server: app key from " << appKey->origin << (appKey->generated ? " (generated)" : "") << "\n"
            << "gecko-server: secret from " << secret->origin << (secret->generated ? " (generated)" : "") << "\n";

  std::unique_ptr<board::BoardStore> store;
  std::string storeText;
  // Stays null with SQLite. With Redis, the boards, the events and the shared limits all use this
  // one link.
  std::shared_ptr<server::RedisLink> link;
  if (useRedis) {
    redisOptions.address = redis;
    auto redisStore = server::RedisBoardStore::Connect(redisOptions, error);
    // Must come before the move below, which leaves redisStore empty. After a failed connection
    // both link and store stay null, and the check further down ends the start.
    if (redisStore) link = redisStore->Link();
    store = std::move(redisStore);
    storeText = !redis.empty() ? "redis " + redis + (redisOptions.cluster ? " (cluster)" : "")
                               : "redis primary '" + redisOptions.masterName + "' via Sentinel";
  } else {
    // Custom ids are credentials: a new database is its owner's alone (SQLite gives its -wal and
    // -shm files the database's mode). An existing file keeps the mode it was given.
    int fd = ::open(db.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail when the file exists, which is no error here: the store's own
    // Open reports real trouble. A file created here is empty, and SQLite takes an empty file as a
    // new database.
    if (fd >= 0) ::close(fd);
    store = board::SqliteBoardStore::Open(db, error);
    storeText = "sqlite " + db;
  }
  if (!store) {
    std::cerr << "gecko-server: store: " << error << "\n";
    return 1;
  }
  std::unique_ptr<server::EventStore> events;
  // Without a link, the events go to the same SQLite file as the boards, through a connection of
  // their own.
  if (link) events = std::make_unique<server::RedisEventStore>(link);
  else events = server::SqliteEventStore::Open(db, error);
  settings.sharedLimits = link;
  if (!events) {
    std::cerr << "gecko-server: event store: " << error << "\n";
    return 1;
  }
  // A plain pointer: events keeps the ownership and is released only after serving has ended.
  settings.events = events.get();
  if (!eventNames.empty()) {
    auto names = server::ReadEventNames(eventNames, error);
    if (!names) {
      std::cerr << "gecko-server: --event-names: " << error << "\n";
      return 2;
    }
    settings.eventNames = *names;
  }
  for (const auto& p : proxies) {
    // The canonical form is stored, not the text as typed. An empty result means the text was no
    // numeric address, and one bad proxy stops the start.
    std::string address = server::CanonicalAddress(p);
    if (address.empty()) {
      std::cerr << "gecko-server: --trusted-proxy " << p << ": not a numeric IP address\n";
      return 2;
    }
    settings.trustedProxies.push_back(address);
  }
  // Not fatal, unlike the stores: the server runs on without the countries.
  auto countries = server::CountryLookup::Open(geoV4, geoV6, error);
  if (countries) settings.countries = countries.get();
  else std::cerr << "gecko-server: WARNING: " << error << "; GET /json answers 503\n";

  // Declared outside the block because the routes refer to it for as long as the server runs.
  server::WebFiles webFiles;
  if (!webDir.empty()) {
    if (!webFiles.Load(webDir, error)) {
      std::cerr << "gecko-server: --web: " << error << "\n";
      return 2;
    }
    settings.web = &webFiles;
    std::cout << "gecko-server: the browser game from " << webDir << " at /play/ (" << webFiles.Count() << " files)\n";
  }

  if (settings.insecureScores)
    std::cerr << "gecko-server: WARNING: --insecure-scores: run tokens and the plausibility check are off; "
                 "any client with the app key can post any score\n";

  // Also declared outside its branch, since settings keeps its address. The file is opened for
  // appending, so earlier lines survive a restart.
  std::ofstream logFile;
  if (accessLog == "-") {
    settings.accessLog = &std::cout;
  } else if (accessLog != "off") {
    logFile.open(accessLog, std::ios::app);
    if (!logFile) {
      std::cerr << "gecko-server: " << accessLog << ": cannot be opened for the access log\n";
      return 2;
    }
    settings.accessLog = &logFile;
  }

  // SIGTERM and SIGINT are taken by one thread, which stops the server; every other thread
  // inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // A blocked signal stays pending, so one that arrives before the signal thread waits is still
  // taken by its sigwait. Start server threads only after this line, or they could receive the
  // signal with its default action and end the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  server::GameServer gameServer(*store, settings);
  // Binds before the signal thread exists, so this early return leaves no running thread behind;
  // destroying one that was not joined would end the program abnormally.
  int bound = gameServer.Bind(host, port);
  if (bound < 0) {
    std::cerr << "gecko-server: cannot listen on " << host << ":" << port << "\n";
    return 1;
  }
  // Stop() runs on an ordinary thread, not inside a signal handler, so it may take locks and
  // allocate.
  std::thread signalThread([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    gameServer.Stop();
  });
  std::cout << "gecko-server: listening on http://" << host << ":" << bound << " (" << storeText << ")" << std::endl;
  gameServer.Serve();
  // Serve() only returns once stopped; if it failed on its own, wake the signal thread.
  pthread_kill(signalThread.native_handle(), SIGTERM);
  // The thread may still be inside Stop(), so the stores are released only after it has ended.
  signalThread.join();
  events.reset();
  store.reset();  // closes the database after the last request
  std::cout << "gecko-server: stopped" << std::endl;
  return 0;
}
