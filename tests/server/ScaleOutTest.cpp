// Gecko Run at scale, all on loopback: three gecko-server instances behind HAProxy (the
// repository's deploy/haproxy.cfg), sharing a Redis primary with one replica watched by three
// Sentinels (deploy/sentinel.conf). Under a load of submitters one instance dies, then the
// primary: the balancer routes around the instance, Sentinel promotes the replica, the
// instances follow it, and no acknowledged score is lost.
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"

namespace gecko::server::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
const std::string APP_KEY = "scale-app-key-0123456789";
const std::string SCORE_PATH = "/v1/boards/Score%20Leaderboard";
const char* const LB_SOURCE = "127.0.0.2";  // HAProxy's side of its connections to the instances

double Since(Clock::time_point _t) { return std::chrono::duration<double>(Clock::now() - _t).count(); }

bool WaitFor(const std::function<bool()>& _ready, double _seconds) {
  auto until = Clock::now() + std::chrono::duration<double>(_seconds);
  while (Clock::now() < until) {
    if (_ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string Cli(int _port, const std::vector<std::string>& _args) {
  std::vector<std::string> argv{GECKO_REDIS_CLI, "-p", std::to_string(_port)};
  argv.insert(argv.end(), _args.begin(), _args.end());
  std::string out;
  RunToEnd(argv, &out, 5.0);
  return out;
}

// A field of a flat "name\nvalue\n" answer of redis-cli.
std::string Field(const std::string& _answer, const std::string& _name) {
  size_t at = _answer.find(_name + "\n");
  if (at == std::string::npos) return {};
  size_t from = at + _name.size() + 1;
  return _answer.substr(from, _answer.find('\n', from) - from);
}

std::string Replace(std::string _text, const std::string& _from, const std::string& _to) {
  for (size_t at; (at = _text.find(_from)) != std::string::npos;) _text.replace(at, _from.size(), _to);
  return _text;
}

struct Answer {
  int status = 0;
  json body;
};

Answer Send(httplib::Client& _c, const std::string& _method, const std::string& _path, const std::string& _body,
            const std::string& _session = "", const httplib::Headers& _extra = {}) {
  httplib::Headers h = _extra;
  if (!_session.empty()) h.emplace("Authorization", "Bearer " + _session);
  auto r = _method == "GET" ? _c.Get(_path.c_str(), h)
           : _method == "PUT" ? _c.Put(_path.c_str(), h, _body, "application/json")
                              : _c.Post(_path.c_str(), h, _body, "application/json");
  if (!r) return {};
  return {r->status, json::parse(r->body, nullptr, false)};
}

// A raw request from a chosen loopback address (httplib cannot pick its source address).
int RawStatusFrom(const char* _from, int _port, const std::string& _request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{}, remote{};
  local.sin_family = remote.sin_family = AF_INET;
  ::inet_pton(AF_INET, _from, &local.sin_addr);
  ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  remote.sin_port = htons(static_cast<uint16_t>(_port));
  int status = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0 &&
      ::send(fd, _request.data(), _request.size(), 0) == static_cast<ssize_t>(_request.size())) {
    char buf[256] = {};
    if (::recv(fd, buf, sizeof buf - 1, 0) > 12) status = std::atoi(buf + 9);
  }
  ::close(fd);
  return status;
}

TEST(ScaleOut, InstanceAndPrimaryDieUnderLoadAndNoAcknowledgedScoreIsLost) {
  if (std::string(GECKO_HAPROXY).find("NOTFOUND") != std::string::npos)
    GTEST_FAIL() << "haproxy is missing (scripts/setup.sh installs it)";
  const std::string dir = TempDir("scale");
  { std::ofstream(dir + "/app.key") << APP_KEY; }
  { std::ofstream(dir + "/secret") << "scale-secret-shared-by-every-instance-0123"; }

  // Redis: a primary and its replica, then three Sentinels that must know both and each other.
  // A replica is synced at once rather than after the default five seconds' wait for others.
  const std::vector<std::string> prompt{"--repl-diskless-sync-delay", "0"};
  RedisProcess primary(prompt);
  ASSERT_FALSE(primary.Address().empty()) << "redis-server did not start";
  RedisProcess replica({"--repl-diskless-sync-delay", "0", "--replicaof", "127.0.0.1", std::to_string(primary.Port())});
  ASSERT_FALSE(replica.Address().empty());
  ASSERT_TRUE(WaitFor([&] { return Cli(primary.Port(), {"INFO", "replication"}).find("state=online") != std::string::npos; }, 10));
  const std::string sample = ReadText(std::string(GECKO_SOURCE_DIR) + "/deploy/sentinel.conf");
  ASSERT_FALSE(sample.empty());
  std::vector<std::unique_ptr<ChildProcess>> sentinels;
  std::vector<int> sentinelPorts;
  std::vector<std::string> serverArgs;
  for (int i = 0; i < 3; ++i) {
    int port = FreeLoopbackPort();
    std::string conf = dir + "/sentinel" + std::to_string(i) + ".conf";
    std::ofstream(conf) << Replace(Replace(Replace(sample, "@PORT@", std::to_string(port)), "@PRIMARY_HOST@", "127.0.0.1"),
                                   "@PRIMARY_PORT@", std::to_string(primary.Port()));
    sentinels.push_back(std::make_unique<ChildProcess>());
    ASSERT_TRUE(sentinels.back()->Start({GECKO_REDIS_SERVER, conf, "--sentinel"}, conf + ".log"));
    ASSERT_TRUE(sentinels.back()->WaitForLog("+monitor master", 10)) << ReadText(conf + ".log");
    sentinelPorts.push_back(port);
    serverArgs.insert(serverArgs.end(), {"--redis-sentinel", "127.0.0.1:" + std::to_string(port)});
  }
  ASSERT_TRUE(WaitFor([&] {
    for (int p : sentinelPorts) {
      std::string m = Cli(p, {"SENTINEL", "master", "gecko"});
      if (Field(m, "num-other-sentinels") != "2" || Field(m, "num-slaves") != "1") return false;
    }
    return true;
  }, 20)) << "the Sentinels did not find each other and the replica";

  // Three instances with one secret, each acknowledging a write once the replica has it.
  struct Instance {
    ChildProcess process;
    int port = 0;
  };
  Instance instances[3];
  for (int i = 0; i < 3; ++i) {
    instances[i].port = FreeLoopbackPort();
    std::vector<std::string> argv{GECKO_SERVER_BIN, "--port", std::to_string(instances[i].port), "--app-key-file",
                                  dir + "/app.key", "--secret-file", dir + "/secret", "--redis-master", "gecko",
                                  "--redis-replicas", "1", "--redis-wait-ms", "500", "--trusted-proxy", LB_SOURCE,
                                  "--write-limit", "0", "--read-limit", "0", "--login-limit", "0", "--event-limit", "5",
                                  "--access-log", dir + "/access" + std::to_string(i) + ".log", "--geoip", "", "--geoip6", ""};
    argv.insert(argv.end(), serverArgs.begin(), serverArgs.end());
    std::string log = dir + "/server" + std::to_string(i) + ".log";
    ASSERT_TRUE(instances[i].process.Start(argv, log));
    ASSERT_TRUE(instances[i].process.WaitForLog("listening on", 20)) << ReadText(log);
  }

  // HAProxy from the repository's configuration, with a throw-away certificate for its TLS side.
  std::string out;
  ASSERT_EQ(RunToEnd({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                      "-nodes", "-days", "1", "-subj", "/CN=localhost", "-keyout", dir + "/lb.key", "-out", dir + "/lb.crt"},
                     &out), 0) << out;
  { std::ofstream(dir + "/lb.pem") << ReadText(dir + "/lb.crt") << ReadText(dir + "/lb.key"); }
  const int lbPort = FreeLoopbackPort();
  ::setenv("GECKO_LB_TLS_BIND", ("127.0.0.1:" + std::to_string(FreeLoopbackPort())).c_str(), 1);
  ::setenv("GECKO_LB_CERT", (dir + "/lb.pem").c_str(), 1);
  ::setenv("GECKO_LB_HTTP_BIND", ("127.0.0.1:" + std::to_string(lbPort)).c_str(), 1);
  ::setenv("GECKO_LB_SOURCE", LB_SOURCE, 1);
  for (int i = 0; i < 3; ++i)
    ::setenv(("GECKO_S" + std::to_string(i + 1)).c_str(), ("127.0.0.1:" + std::to_string(instances[i].port)).c_str(), 1);
  ChildProcess haproxy;
  ASSERT_TRUE(haproxy.Start({GECKO_HAPROXY, "-db", "-f", std::string(GECKO_SOURCE_DIR) + "/deploy/haproxy.cfg"}, dir + "/haproxy.log"));
  httplib::Client lb("127.0.0.1", lbPort);
  lb.set_read_timeout(5, 0);
  ASSERT_TRUE(WaitFor([&] { auto r = lb.Get("/v1/health"); return r && r->status == 200; }, 10)) << ReadText(dir + "/haproxy.log");

  // Sessions and run tokens hold on every instance; a run token counts once across them all.
  httplib::Client direct[3] = {httplib::Client("127.0.0.1", instances[0].port), httplib::Client("127.0.0.1", instances[1].port),
                               httplib::Client("127.0.0.1", instances[2].port)};
  auto login = [&](httplib::Client& _c, const std::string& _device) {
    return Send(_c, "POST", "/v1/auth/custom", json{{"app_key", APP_KEY}, {"custom_id", _device}, {"create", true}}.dump());
  };
  Answer me = login(lb, "device-scale-onlooker1");
  ASSERT_EQ(me.status, 200) << me.body << ReadText(dir + "/server0.log").substr(0, 2000);
  const std::string session = me.body["session"];
  Answer run = Send(direct[0], "POST", "/v1/runs", R"({"board": "Score Leaderboard"})", session);
  ASSERT_EQ(run.status, 200);
  const std::string once = json{{"value", 5}, {"run_token", run.body["run_token"]}}.dump();
  Answer used = Send(direct[1], "PUT", SCORE_PATH + "/me", once, session);
  ASSERT_EQ(used.status, 200);
  EXPECT_EQ(Send(direct[2], "PUT", SCORE_PATH + "/me", once, session).body, used.body)
      << "the same token again on another instance answers as the first time";
  EXPECT_EQ(Send(direct[0], "PUT", SCORE_PATH + "/me",
                 json{{"value", 9}, {"run_token", run.body["run_token"]}}.dump(), session).status, 409);

  // Rate limits count per client address across the instances: five batches a minute for
  // 127.0.0.1 in all, however the balancer spreads them, and a forged X-Forwarded-For moves nothing.
  const std::string batch = json{{"app_key", APP_KEY}, {"events", json::array()}}.dump();
  int limited = 0;
  for (int i = 0; i < 6; ++i) limited += Send(lb, "POST", "/v1/events", batch).status == 429;
  EXPECT_EQ(limited, 1) << "the sixth of six, spread over three instances, is over the limit";
  EXPECT_EQ(Send(lb, "POST", "/v1/events", batch, "", {{"X-Forwarded-For", "203.0.113.9"}}).status, 429);
  EXPECT_EQ(Send(direct[1], "POST", "/v1/events", batch, "", {{"X-Forwarded-For", "203.0.113.9"}}).status, 429);
  const std::string forged = "POST /v1/events HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 127.0.0.1\r\nContent-Type: "
                             "application/json\r\nContent-Length: " + std::to_string(batch.size()) +
                             "\r\nConnection: close\r\n\r\n" + batch;
  EXPECT_EQ(RawStatusFrom("127.0.0.5", instances[1].port, forged), 400)
      << "another address, claiming to be 127.0.0.1, is counted as itself";

  // The load: submitters through the balancer, each with its own player, a new run for every
  // score; a failed submission is sent again unchanged, as the game does.
  constexpr int SUBMITTERS = 6;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<std::pair<double, bool>> outcomes;  // (seconds since start, acknowledged)
  std::map<std::string, int64_t> acked;            // session -> highest acknowledged value
  const auto start = Clock::now();
  std::vector<std::thread> load;
  for (int t = 0; t < SUBMITTERS; ++t)
    load.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", lbPort);
      c.set_read_timeout(5, 0);
      Answer a;
      while (!stop && a.status != 200) a = login(c, "device-scale-load-" + std::to_string(100000 + t));
      if (a.status != 200) return;
      const std::string s = a.body["session"];
      int64_t value = 1;
      std::string token;
      while (!stop) {
        if (token.empty()) {
          Answer r = Send(c, "POST", "/v1/runs", R"({"board": "Score Leaderboard"})", s);
          if (r.status != 200) continue;
          token = r.body["run_token"];
        }
        Answer put = Send(c, "PUT", SCORE_PATH + "/me", json{{"value", value}, {"run_token", token}}.dump(), s);
        {
          std::lock_guard lock(mutex);
          outcomes.push_back({Since(start), put.status == 200});
          if (put.status == 200) {
            acked[s] = value++;
            token.clear();
            continue;
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  auto okBetween = [&](double _from, double _to) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (auto& [at, ok] : outcomes) n += ok && at >= _from && at < _to;
    return n;
  };

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const double instanceKilled = Since(start);
  instances[1].process.Signal(SIGKILL);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  const double primaryKilled = Since(start);
  primary.Process().Signal(SIGKILL);
  const bool switched = sentinels[0]->WaitForLog("+switch-master", 20);
  const double promoted = Since(start);
  // The failed node comes back as a replica of the new primary, as the README tells operators:
  // writes find a replica to wait for again. (Sentinel would convert it too, but only seconds
  // after it reappeared as an empty primary.)
  std::string now = Cli(sentinelPorts[0], {"SENTINEL", "get-master-addr-by-name", "gecko"});
  std::string newPort = now.substr(now.find('\n') + 1);
  newPort = newPort.substr(0, newPort.find('\n'));
  RedisProcess returned({"--repl-diskless-sync-delay", "0", "--port", std::to_string(primary.Port()), "--replicaof",
                         "127.0.0.1", newPort});
  ASSERT_TRUE(WaitFor([&] { return okBetween(Since(start) - 0.5, 1e9) > 0 && Since(start) > primaryKilled + 1; }, 20))
      << "submissions did not resume after the fail-over";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  stop = true;
  for (auto& th : load) th.join();
  ASSERT_TRUE(switched) << ReadText(dir + "/sentinel0.conf.log");

  // Every acknowledged score is on the board the new primary holds.
  size_t lost = 0;
  for (auto& [s, value] : acked) {
    Answer mine = Send(lb, "GET", SCORE_PATH + "/around/me?limit=1", "", s);
    ASSERT_EQ(mine.status, 200) << mine.body;
    int64_t onBoard = mine.body["entries"].empty() ? 0 : mine.body["entries"][0]["value"].get<int64_t>();
    lost += onBoard < value;
  }
  EXPECT_EQ(acked.size(), static_cast<size_t>(SUBMITTERS));
  EXPECT_EQ(lost, 0u);
  EXPECT_GT(okBetween(instanceKilled + 1.0, primaryKilled), 0) << "the balancer routed around the dead instance";
  double firstFailure = -1, lastFailure = -1;
  int acknowledged = 0, failed = 0;
  for (auto& [at, ok] : outcomes) {
    acknowledged += ok;
    failed += !ok;
    if (!ok && at >= primaryKilled) {
      if (firstFailure < 0) firstFailure = at;
      lastFailure = at;
    }
  }
  // The balancer's own health checks come from its address; whatever it passes on is logged
  // under the client's.
  std::istringstream access(ReadText(dir + "/access0.log"));
  int passedOn = 0;
  for (std::string line; std::getline(access, line);) {
    json entry = json::parse(line, nullptr, false);
    if (!entry.is_object() || entry["path"] == "/v1/health") continue;
    ++passedOn;
    EXPECT_EQ(entry["ip"], "127.0.0.1") << line;
  }
  EXPECT_GT(passedOn, 0);
  std::cout << "figures: " << acknowledged << " submissions acknowledged, " << failed << " failed and sent again; "
            << "after the primary died, failures for " << (lastFailure - firstFailure) << " s (" << firstFailure - primaryKilled
            << " s to " << lastFailure - primaryKilled << " s after; Sentinel switched " << promoted - primaryKilled
            << " s after); lost acknowledged: " << lost << std::endl;
}

}  // namespace
}  // namespace gecko::server::test
