// gecko-server: the game's leaderboard service. See the README's "Game server" section.
#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "server/CountryLookup.h"
#include "server/EventStore.h"
#include "server/GameServer.h"
#include "server/RedisBoardStore.h"
#include "server/ServerSecrets.h"
#include "server/board/SqliteBoardStore.h"

int main(int argc, char** argv) {
  using namespace gecko;
  CLI::App app{"Gecko Run game server: leaderboards over HTTP"};
  std::string db, host = "127.0.0.1", appKeyFile, secretFile, redis, accessLog = "-";
  int port = 8080;
  server::ServerSettings settings;
  app.add_option("--db", db, "SQLite database file (created when missing)");
  app.add_option("--port", port, "TCP port")->check(CLI::Range(0, 65535));
  app.add_option("--host", host, "address to listen on");
  app.add_option("--app-key-file", appKeyFile, "file holding the key clients send as app_key");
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
  app.add_option("--threads", settings.threads, "request threads")->check(CLI::Range(1, 1024));
  app.add_option("--access-log", accessLog, "access log file, '-' for standard output, 'off' for none");
  std::string geoV4 = server::CountryLookup::DEFAULT_V4, geoV6 = server::CountryLookup::DEFAULT_V6, eventNames;
  std::vector<std::string> proxies;
  app.add_option("--geoip", geoV4, "GeoIP country database for IPv4 ('' for none)");
  app.add_option("--geoip6", geoV6, "GeoIP country database for IPv6 ('' for none)");
  app.add_option("--trusted-proxy", proxies, "address of a proxy whose X-Forwarded-For is believed (repeatable)");
  app.add_option("--event-names", eventNames, "the game's AnalyticsManager.json, when its event names differ from the shipped ones");
  app.add_option("--event-limit", settings.eventBatchesPerMinute, "event batches per minute per address (0: no limit)");
  CLI11_PARSE(app, argc, argv);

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
  auto appKey = server::LoadSecret(appKeyFile, "GECKO_APP_KEY", db.empty() ? "" : db + ".app-key", 16, error);
  if (!appKey) {
    std::cerr << "gecko-server: app key: " << error << "\n";
    return 2;
  }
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
  std::shared_ptr<server::RedisLink> link;
  if (useRedis) {
    redisOptions.address = redis;
    auto redisStore = server::RedisBoardStore::Connect(redisOptions, error);
    if (redisStore) link = redisStore->Link();
    store = std::move(redisStore);
    storeText = !redis.empty() ? "redis " + redis + (redisOptions.cluster ? " (cluster)" : "")
                               : "redis primary '" + redisOptions.masterName + "' via Sentinel";
  } else {
    store = board::SqliteBoardStore::Open(db, error);
    storeText = "sqlite " + db;
  }
  if (!store) {
    std::cerr << "gecko-server: store: " << error << "\n";
    return 1;
  }
  std::unique_ptr<server::EventStore> events;
  if (link) events = std::make_unique<server::RedisEventStore>(link);
  else events = server::SqliteEventStore::Open(db, error);
  settings.sharedLimits = link;
  if (!events) {
    std::cerr << "gecko-server: event store: " << error << "\n";
    return 1;
  }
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
    std::string address = server::CanonicalAddress(p);
    if (address.empty()) {
      std::cerr << "gecko-server: --trusted-proxy " << p << ": not a numeric IP address\n";
      return 2;
    }
    settings.trustedProxies.push_back(address);
  }
  auto countries = server::CountryLookup::Open(geoV4, geoV6, error);
  if (countries) settings.countries = countries.get();
  else std::cerr << "gecko-server: WARNING: " << error << "; GET /json answers 503\n";

  if (settings.insecureScores)
    std::cerr << "gecko-server: WARNING: --insecure-scores: run tokens and the plausibility check are off; "
                 "any client with the app key can post any score\n";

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
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  server::GameServer gameServer(*store, settings);
  int bound = gameServer.Bind(host, port);
  if (bound < 0) {
    std::cerr << "gecko-server: cannot listen on " << host << ":" << port << "\n";
    return 1;
  }
  std::thread signalThread([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    gameServer.Stop();
  });
  std::cout << "gecko-server: listening on http://" << host << ":" << bound << " (" << storeText << ")" << std::endl;
  gameServer.Serve();
  // Serve() only returns once stopped; if it failed on its own, wake the signal thread.
  pthread_kill(signalThread.native_handle(), SIGTERM);
  signalThread.join();
  events.reset();
  store.reset();  // closes the database after the last request
  std::cout << "gecko-server: stopped" << std::endl;
  return 0;
}
