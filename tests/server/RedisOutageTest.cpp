// Redis stalls (SIGSTOP, as a stuck or overloaded primary does): every route that needs it answers
// 503 with Retry-After within about a second, never "no such player" or an empty board, and a
// refresh caught in the stall does not spend the client's token.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "server/EventStore.h"
#include "server/GameServer.h"
#include "server/RedisBoardStore.h"

namespace gecko::server::test {
namespace {

using nlohmann::json;
const std::string APP_KEY = "outage-app-key-0123456789";
const std::string DIST_PATH = "/v1/boards/Distance%20Leaderboard";

// Continues a stopped process whatever the test's outcome.
struct Paused {
  pid_t pid;
  explicit Paused(pid_t _pid) : pid(_pid) { ::kill(pid, SIGSTOP); }
  ~Paused() { Resume(); }
  void Resume() {
    if (pid > 0) ::kill(pid, SIGCONT);
    pid = -1;
  }
};

TEST(RedisOutage, AStalledRedisIs503WithRetryAfterAndSpendsNoRefreshToken) {
  RedisProcess redis;
  ASSERT_FALSE(redis.Address().empty()) << "redis-server did not start (scripts/setup.sh installs it)";
  std::string error;
  auto store = RedisBoardStore::Connect(redis.Address(), error);
  ASSERT_TRUE(store) << error;
  RedisEventStore events(store->Link());
  ServerSettings s;
  s.appKey = APP_KEY;
  s.secret = "outage-secret-0123456789abcdef0123456789";
  s.insecureScores = true;
  s.threads = 8;
  s.events = &events;
  s.sharedLimits = store->Link();  // as gecko-server runs on Redis: the limits stall too
  GameServer server(*store, s);
  int port = server.Bind("127.0.0.1", 0);
  std::thread serving([&] { server.Serve(); });
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(10, 0);
  while (!c.Get("/v1/health")) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  const std::string login = json{{"app_key", APP_KEY}, {"custom_id", "device-outage-000001"}, {"create", true}}.dump();
  auto first = c.Post("/v1/auth/custom", login, "application/json");
  ASSERT_TRUE(first && first->status == 200);
  json me = json::parse(first->body);
  httplib::Headers auth{{"Authorization", "Bearer " + me["session"].get<std::string>()}};
  ASSERT_EQ(c.Put((DIST_PATH + "/me").c_str(), auth, R"({"value": 10})", "application/json")->status, 200);

  {
    Paused stalled(redis.Process().Pid());
    struct Call {
      const char* what;
      std::function<httplib::Result()> send;
    };
    const std::string refresh = json{{"refresh", me["refresh"]}}.dump();
    const std::string batch = json{{"app_key", APP_KEY},
                                   {"events", {{{"id", "e-1"}, {"time", "2026-12-24T06:10:00Z"}, {"session", "s"},
                                                {"kind", "SESSION"}, {"name", "session"}, {"sink", "analytics"},
                                                {"parameters", {{{"name", "session_length"}, {"type", "integer"}, {"value", 1}},
                                                                {{"name", "wallet_coin"}, {"type", "double"}, {"value", 1.0}}}}}}}}
                                  .dump();
    const Call calls[] = {
        {"session", [&] { return c.Get("/v1/session", auth); }},
        {"submission", [&] { return c.Put((DIST_PATH + "/me").c_str(), auth, R"({"value": 12})", "application/json"); }},
        {"login", [&] { return c.Post("/v1/auth/custom", login, "application/json"); }},
        {"refresh", [&] { return c.Post("/v1/auth/refresh", refresh, "application/json"); }},
        {"top", [&] { return c.Get((DIST_PATH + "/top").c_str(), auth); }},
        {"around", [&] { return c.Get((DIST_PATH + "/around/me").c_str(), auth); }},
        {"board page", [&] { return c.Get("/", auth); }},
        {"events", [&] { return c.Post("/v1/events", batch, "application/json"); }},
        {"stats", [&] { return c.Get("/v1/stats"); }},
    };
    for (const Call& call : calls) {
      auto start = std::chrono::steady_clock::now();
      auto r = call.send();
      double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ASSERT_TRUE(r) << call.what;
      EXPECT_EQ(r->status, 503) << call.what << ": " << r->body;
      EXPECT_EQ(r->get_header_value("Retry-After"), "2") << call.what;
      EXPECT_LT(took, 2.5) << call.what << " waited for Redis";
    }
  }

  // Redis is back and has run what was queued, the refresh among it: the token the client
  // still holds must work, since the pair it bought never arrived.
  auto renewed = c.Post("/v1/auth/refresh", json{{"refresh", me["refresh"]}}.dump(), "application/json");
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->status, 200) << renewed->body;
  auto top = c.Get((DIST_PATH + "/top").c_str(), auth);
  ASSERT_TRUE(top && top->status == 200);
  EXPECT_EQ(json::parse(top->body)["entries"].size(), 1u);
  server.Stop();
  serving.join();
}

// A write counts once a replica holds it: with the replica stalled, WAIT finds none and the
// write is refused as unavailable, never acknowledged; once the replica is back, writes go on.
TEST(RedisOutage, AWriteNoReplicaTookIsNotAcknowledged) {
  RedisProcess primary({"--repl-diskless-sync-delay", "0"});
  ASSERT_FALSE(primary.Address().empty()) << "redis-server did not start";
  RedisProcess replica({"--replicaof", "127.0.0.1", std::to_string(primary.Port())});
  ASSERT_FALSE(replica.Address().empty());
  std::string info;
  for (int i = 0; i < 100 && info.find("state=online") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RunToEnd({GECKO_REDIS_CLI, "-p", std::to_string(primary.Port()), "INFO", "replication"}, &info, 5.0);
  }
  ASSERT_NE(info.find("state=online"), std::string::npos) << info;
  RedisOptions options;
  options.address = primary.Address();
  options.replicas = 1;
  options.waitMs = 300;
  std::string error;
  auto store = RedisBoardStore::Connect(options, error);
  ASSERT_TRUE(store) << error;
  const std::string DIST = "Distance Leaderboard";
  // "online" is not yet acknowledging: on a busy machine the first WAITs can time out, so the
  // first write is retried until the replica answers, as the last one is.
  bool created = false;
  for (int i = 0; i < 40 && !created; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    try {
      created = store->FindOrCreatePlayer("device-wait-0000000001", true, "p1", "Ann").has_value();
    } catch (const board::StoreUnavailable&) {
    }
  }
  ASSERT_TRUE(created) << store->Link()->LastError();
  board::SubmitStatus first = board::SubmitStatus::StorageError;
  for (int i = 0; i < 40 && first != board::SubmitStatus::Ok; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    first = store->Submit(DIST, "p1", 10, 1000 + i, "").status;
  }
  ASSERT_EQ(first, board::SubmitStatus::Ok);
  {
    Paused stalled(replica.Process().Pid());
    EXPECT_EQ(store->Submit(DIST, "p1", 20, 2000, "").status, board::SubmitStatus::StorageError);
    EXPECT_THROW(store->FindOrCreatePlayer("device-wait-0000000002", true, "p2", "Bob"), board::StoreUnavailable);
    EXPECT_NE(store->Link()->LastError().find("WAIT saw 0 of 1 replicas"), std::string::npos) << store->Link()->LastError();
  }
  // Back: once the replica has caught up (a moment on a busy machine), writes are acknowledged again.
  board::SubmitStatus back = board::SubmitStatus::StorageError;
  for (int i = 0; i < 40 && back != board::SubmitStatus::Ok; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    back = store->Submit(DIST, "p1", 30, 3000 + i, "").status;
  }
  EXPECT_EQ(back, board::SubmitStatus::Ok);
  EXPECT_EQ(store->Top(DIST, 0, 1).at(0).value, 30);
}

}  // namespace
}  // namespace gecko::server::test
