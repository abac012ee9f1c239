// gecko-server as a process: first start, SIGTERM, and SIGKILL in the middle of submissions.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"

namespace gecko::server::test {
namespace {

using nlohmann::json;
// The space in the board's name is percent-encoded because the constant goes straight into request
// paths, as the start of /me, /top and /around/me.
const std::string DIST_PATH = "/v1/boards/Distance%20Leaderboard";

// One server over the directory it is given. The database is boards.db there, so a second
// RunningServer started on the same directory reopens the first one's data. The ChildProcess
// member stops the server on destruction, also when an ASSERT leaves the test early.
struct RunningServer {
  ChildProcess process;
  int port = 0;
  bool Start(const std::string& _dir, const std::vector<std::string>& _extra = {}) {
    port = FreeLoopbackPort();
    std::vector<std::string> argv{GECKO_SERVER_BIN, "--db", _dir + "/boards.db", "--port", std::to_string(port),
                                  "--insecure-scores", "--write-limit", "0", "--login-limit", "0"};
    argv.insert(argv.end(), _extra.begin(), _extra.end());
    // The log is appended to across restarts in one directory, so the awaited text includes the
    // port; an earlier run's line with another port does not match.
    return process.Start(argv, _dir + "/server.log") && process.WaitForLog("listening on http://127.0.0.1:" +
                                                                           std::to_string(port), 20.0);
  }
};

// Gives the session, or an empty string when there is no reply or the status is not 200, so
// callers check empty() to tell a refused login.
std::string Login(httplib::Client& _c, const std::string& _appKey, const std::string& _customId) {
  auto r = _c.Post("/v1/auth/custom", json{{"app_key", _appKey}, {"custom_id", _customId}, {"create", true}}.dump(),
                   "application/json");
  if (!r || r->status != 200) return {};
  return json::parse(r->body)["session"];
}

// No reply gives a null json. The false passed to parse turns a malformed body into a discarded
// value instead of an exception.
json Top(httplib::Client& _c, const std::string& _session) {
  auto r = _c.Get((DIST_PATH + "/top?limit=100").c_str(), {{"Authorization", "Bearer " + _session}});
  return r ? json::parse(r->body, nullptr, false) : json();
}

TEST(ServerProcess, FirstStartMakesKeysBesideTheDbAndSigtermKeepsEverything) {
  std::string dir = TempDir("term");
  RunningServer server;
  ASSERT_TRUE(server.Start(dir)) << ReadText(dir + "/server.log");
  std::string log = ReadText(dir + "/server.log");
  EXPECT_NE(log.find(dir + "/boards.db.app-key (generated)"), std::string::npos) << log;
  EXPECT_NE(log.find(dir + "/boards.db.secret (generated)"), std::string::npos) << log;
  EXPECT_NE(log.find("WARNING: --insecure-scores"), std::string::npos);
  std::string appKey = ReadText(dir + "/boards.db.app-key");
  // The file holds one more character after the key. It has to go, or the login would send a wrong
  // key and the search of the log below could miss the printed key.
  appKey.pop_back();
  std::string secret = ReadText(dir + "/boards.db.secret");
  secret.pop_back();
  EXPECT_EQ(log.find(appKey), std::string::npos) << "the key itself is never printed";

  httplib::Client c("127.0.0.1", server.port);
  std::string session = Login(c, appKey, "device-term-000000001");
  ASSERT_FALSE(session.empty());
  // The best value is neither first nor last, so the 9 expected at the end shows that the later 7
  // did not replace it.
  for (int v : {5, 9, 7})
    ASSERT_EQ(c.Put((DIST_PATH + "/me").c_str(), {{"Authorization", "Bearer " + session}}, json{{"value", v}}.dump(),
                    "application/json")->status, 200);
  json before = Top(c, session);
  // Checked while the server runs: SQLite normally removes the -wal and -shm files when the last
  // connection closes.
  for (const char* file : {"/boards.db", "/boards.db-wal", "/boards.db-shm"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir + file).c_str(), &st), 0) << file;
    // The mask drops the file type bits, which st_mode carries beside the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file << ": custom ids are credentials";
  }
  int status = server.process.Signal(SIGTERM);
  // This holds only if the server handled SIGTERM and exited by itself. Death by the signal fails
  // it, and so does the -1 that Signal gives after a timeout.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Read again to take in the lines written during shutdown. Its size also marks where the next
  // server's output begins.
  log = ReadText(dir + "/server.log");
  EXPECT_NE(log.find("gecko-server: stopped"), std::string::npos);
  EXPECT_EQ(log.find(secret), std::string::npos);
  EXPECT_EQ(log.find(session), std::string::npos);

  RunningServer again;
  ASSERT_TRUE(again.Start(dir));
  // Both servers append to one log, and the first run did write "(generated)", so the search
  // starts at the old end of the file.
  EXPECT_EQ(ReadText(dir + "/server.log").find("(generated)", log.size()), std::string::npos) << "keys are kept";
  httplib::Client c2("127.0.0.1", again.port);
  EXPECT_EQ(Top(c2, session), before) << "the old session still holds: same secret";
  // Also guards the comparison above, since two requests without a reply would compare equal as
  // null json.
  EXPECT_EQ(before["entries"][0]["value"], 9);
}

TEST(ServerProcess, SigkillDuringSubmissionsLosesNoAcknowledgedOne) {
  std::string dir = TempDir("kill");
  RunningServer server;
  ASSERT_TRUE(server.Start(dir)) << ReadText(dir + "/server.log");
  std::string appKey = ReadText(dir + "/boards.db.app-key");
  appKey.pop_back();

  constexpr int WRITERS = 4;
  std::vector<std::string> sessions;
  {
    httplib::Client c("127.0.0.1", server.port);
    // Twenty players, five for each writer. The logins finish before a thread starts, so the
    // writers can read the vector without a lock.
    for (int i = 0; i < WRITERS * 5; ++i) sessions.push_back(Login(c, appKey, "device-kill-" + std::to_string(100000 + i)));
  }
  // Guards acked, which the writers share.
  std::mutex ackMutex;
  std::map<std::string, int64_t> acked;  // session -> highest acknowledged value
  std::atomic<bool> stop{false};
  std::atomic<int> ackCount{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < WRITERS; ++w) {
    writers.emplace_back([&, w] {
      httplib::Client c("127.0.0.1", server.port);
      c.set_connection_timeout(1, 0);
      c.set_read_timeout(1, 0);
      for (int64_t v = 1; !stop && v < 100000; ++v) {
        // Each writer keeps to its own five sessions: writer 2 uses 10 to 14, and v = 7 picks 2 *
        // 5 + 7 % 5 = 12. A player's values therefore come from one thread and only rise, such as
        // 2, 7, 12.
        const std::string& s = sessions[static_cast<size_t>(w * 5 + v % 5)];
        auto r = c.Put((DIST_PATH + "/me").c_str(), {{"Authorization", "Bearer " + s}}, json{{"value", v}}.dump(),
                       "application/json");
        // Without a reply the value is not acknowledged, whether or not the server stored it, so
        // it stays out of acked.
        if (!r) break;
        if (r->status == 200) {
          std::lock_guard lock(ackMutex);
          acked[s] = std::max(acked[s], v);
          ++ackCount;
        }
      }
    });
  }
  while (ackCount < 300) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // SIGKILL cannot be caught, so no shutdown code runs in the server. Signal also waits for the
  // process to be gone before the database is opened again.
  server.process.Signal(SIGKILL);
  // Set only after the kill. Stopping the writers first would let their requests finish, and the
  // kill would no longer land among submissions.
  stop = true;
  // After the joins nothing else touches acked, so it is read below without the mutex.
  for (auto& t : writers) t.join();

  RunningServer again;
  ASSERT_TRUE(again.Start(dir)) << ReadText(dir + "/server.log");
  httplib::Client c("127.0.0.1", again.port);
  for (auto& [session, value] : acked) {
    auto r = c.Get((DIST_PATH + "/around/me?limit=1").c_str(), {{"Authorization", "Bearer " + session}});
    ASSERT_TRUE(r);
    json body = json::parse(r->body);
    ASSERT_TRUE(body["ranked"].get<bool>());
    // Not an exact match: the server may have stored a value and died before replying. With 41
    // acknowledged and 46 stored, the board rightly shows 46.
    EXPECT_GE(body["entries"][0]["value"].get<int64_t>(), value);
  }
  json first = Top(c, sessions[0]);
  // Returns only once the process has ended, so the third server does not meet the second one on
  // the same database.
  again.process.Signal(SIGTERM);
  RunningServer third;
  ASSERT_TRUE(third.Start(dir));
  httplib::Client c3("127.0.0.1", third.port);
  EXPECT_EQ(Top(c3, sessions[0]), first) << "a restart gives the same ranks";
  EXPECT_EQ(first["entries"].size(), static_cast<size_t>(WRITERS * 5));
}

TEST(ServerProcess, AnUnreadableSecretFileIsNamedAndStopsTheStart) {
  std::string dir = TempDir("secret");
  ChildProcess p;
  // Uses ChildProcess directly, because RunningServer::Start would wait for a listening line that
  // is not expected here.
  ASSERT_TRUE(p.Start({GECKO_SERVER_BIN, "--db", dir + "/b.db", "--port", "0", "--secret-file", dir + "/missing"},
                      dir + "/log"));
  EXPECT_TRUE(p.WaitForLog(dir + "/missing: cannot be read", 10.0)) << ReadText(dir + "/log");
  // Signal number 0 delivers nothing, so this only waits for the process to end by itself. If
  // WaitForLog already saw the end, the stored status comes back.
  int status = p.Signal(0, 10.0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The game's settings file as the key's source: the server takes the very key the game sends,
// and a file it cannot use stops the start naming the file, never printing what it holds.
TEST(ServerProcess, TheAppKeyComesFromTheGamesSettingsFile) {
  const std::string key = "settings-file-key-0123456789";
  struct Case {
    const char* name;
    std::string content;  // empty: no file at all
    std::string error;    // empty: the server starts
  };
  // Two of the failing files contain the key, one as plain text and one under m_serverUrl, so the
  // check at the end of the loop would notice an error message that quotes the file.
  const Case cases[] = {
      {"a settings file", "{\"m_serverUrl\": \"\", \"m_appKey\": \"" + key + "\"}", ""},
      {"missing", "", ": cannot be read"},
      {"not JSON", "m_appKey = " + key, ": not a JSON object"},
      {"no key", "{\"m_serverUrl\": \"" + key + "\"}", ": no text \"m_appKey\""},
      {"a short key", "{\"m_appKey\": \"short\"}", ": m_appKey needs at least 16 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = TempDir("keysettings");
    const std::string file = dir + "/LeaderboardSettings.json";
    if (!c.content.empty()) {
      std::ofstream(file) << c.content;
    }
    RunningServer server;
    if (c.error.empty()) {
      ASSERT_TRUE(server.Start(dir, {"--app-key-settings", file})) << ReadText(dir + "/server.log");
      httplib::Client client("127.0.0.1", server.port);
      EXPECT_FALSE(Login(client, key, "settings-file-player-01").empty()) << "the game's key logs in";
      // This key is also longer than 16 characters, so its length is not what sets it apart.
      EXPECT_TRUE(Login(client, "another-key-0123456789", "settings-file-player-02").empty());
      server.process.Signal(SIGTERM);
      EXPECT_NE(ReadText(dir + "/server.log").find("app key from " + file + " (m_appKey)"), std::string::npos);
    } else {
      // Start returns false as soon as WaitForLog sees that the process has ended, without using
      // up its 20 seconds.
      EXPECT_FALSE(server.Start(dir, {"--app-key-settings", file}));
      EXPECT_TRUE(server.process.WaitForLog(file + c.error, 10.0)) << ReadText(dir + "/server.log");
      int status = server.process.Signal(0, 10.0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 2);
    }
    // Runs for the started server and for the refused files alike.
    EXPECT_EQ(ReadText(dir + "/server.log").find(key), std::string::npos) << "the key is never printed";
  }
}

// The browser game's folder at /play/ on the server's router: only the files read at start,
// each with its type, its gzip twin for a client that takes it, an ETag a client can revalidate.
TEST(ServerProcess, WebServesOnlyTheFilesReadAtStartWithTypesTwinsAndEtags) {
  std::string dir = TempDir("web");
  const std::string play = dir + "/play";
  ASSERT_EQ(::mkdir(play.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((play + "/sub").c_str(), 0700), 0);
  auto write = [](const std::string& _path, const std::string& _body) {
    std::ofstream(_path, std::ios::binary) << _body;
  };
  write(play + "/index.html", "<!doctype html><title>page</title>");
  // The length is explicit because the text begins with a zero byte; built from the bare literal,
  // the string would be empty.
  write(play + "/gecko.wasm", std::string("\0asm\1\0\0\0", 8));
  // Not real gzip data, so finding these exact bytes in the reply shows that the file is sent as
  // it stands.
  write(play + "/gecko.wasm.gz", "pretend-gzip");
  write(play + "/gecko.js", "var Module;");
  write(play + "/sub/inner.js", "inner");
  RunningServer server;
  ASSERT_TRUE(server.Start(dir, {"--web", play})) << ReadText(dir + "/server.log");
  // The server is already listening here, so this file must not be found below.
  write(play + "/late.js", "written after the start");

  httplib::Client c("127.0.0.1", server.port);
  c.set_decompress(false);  // the twin's bytes as sent
  auto page = c.Get("/play/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::string csp = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(csp.find("'wasm-unsafe-eval'"), std::string::npos) << csp;
  // The one search covers both http: and https: sources.
  EXPECT_EQ(csp.find("http"), std::string::npos) << "nothing from another origin: " << csp;

  auto zipped = c.Get("/play/gecko.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(zipped);
  EXPECT_EQ(zipped->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(zipped->body, "pretend-gzip");
  // In HTTP, q=0 means that the coding is not acceptable. The header still contains the word gzip,
  // so looking for the word alone would pick the wrong body.
  auto plain = c.Get("/play/gecko.wasm", {{"Accept-Encoding", "gzip;q=0"}});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(plain->body.substr(0, 4), std::string("\0asm", 4));

  auto js = c.Get("/play/gecko.js");
  ASSERT_TRUE(js);
  const std::string etag = js->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  auto again = c.Get("/play/gecko.js", {{"If-None-Match", etag}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());

  // server.log and boards.db do exist one level above the served folder, so their 404 is not due
  // to a missing file. The two paths encode different parts of "../": the slash in one, the dots
  // in the other.
  for (const char* path : {"/play/late.js", "/play/sub/inner.js", "/play/..%2Fserver.log", "/play/%2e%2e/boards.db",
                           "/play/nothing.js"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 404) << path;
  }
  auto bare = c.Get("/play");
  ASSERT_TRUE(bare);
  // The trailing slash matters to relative links: from /play, a link to gecko.js would resolve to
  // /gecko.js.
  EXPECT_EQ(bare->status, 301);
  EXPECT_EQ(bare->get_header_value("Location"), "/play/");
  auto board = c.Get("/");
  ASSERT_TRUE(board);
  EXPECT_NE(board->body.find("href=\"/play/\""), std::string::npos) << "the board page links to the game";
}

}  // namespace
}  // namespace gecko::server::test
