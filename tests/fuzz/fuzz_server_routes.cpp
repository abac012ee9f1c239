// The JSON bodies of the login, refresh, run, submission and events routes, through the router as
// a request reaches it: every answer is a status of the API with a JSON body, errors with a code.
#include "ServerFuzzSupport.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "server/EventStore.h"
#include "server/GameServer.h"
#include "board/MemoryBoardStore.h"

namespace {

// Takes every checked batch: what is fuzzed is the route's reading, not a store.
struct TakingEvents : gecko::server::EventStore {
  std::optional<gecko::server::StoreCounts> Store(const std::vector<gecko::server::StoredEvent>& _events,
                                                   int64_t) override {
    return gecko::server::StoreCounts{static_cast<int64_t>(_events.size()), 0};
  }
  std::optional<gecko::server::EventStats> Stats(const std::string&, const std::string&) override {
    return gecko::server::EventStats{};
  }
};

struct World {
  TakingEvents events;
  gecko::board::MemoryBoardStore store;
  std::unique_ptr<gecko::server::GameServer> server;
  std::string session;
  World() {
    gecko::server::ServerSettings s;
    s.appKey = "fuzz-app-key-0123456789";
    s.secret = "fuzz-secret-0123456789abcdef0123456789";
    s.loginPerMinute = s.writePerMinute = s.readPerMinute = s.eventBatchesPerMinute = 0;
    s.events = &events;
    server = std::make_unique<gecko::server::GameServer>(store, s, [] { return int64_t{1'800'000'000'000}; });
    httplib::Request req;
    req.method = "POST";
    req.path = "/v1/auth/custom";
    req.body = R"({"app_key":"fuzz-app-key-0123456789","custom_id":"fuzz-device-000000001","create":true})";
    httplib::Response resp;
    server->Handle(req, resp);
    session = nlohmann::json::parse(resp.body)["session"];
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each login may add a player: a fresh world now and then keeps the memory flat.
  static std::unique_ptr<World> fresh;
  static size_t runs = 0;
  if (!fresh || ++runs % 20000 == 0) fresh = std::make_unique<World>();
  World& world = *fresh;
  if (size == 0) return 0;
  static const char* const ROUTES[][2] = {
      {"POST", "/v1/auth/custom"},
      {"POST", "/v1/auth/refresh"},
      {"POST", "/v1/runs"},
      {"PUT", "/v1/boards/Distance Leaderboard/me"},
      {"PUT", "/v1/boards/Score Leaderboard/me"},
      {"POST", "/v1/events"},
  };
  const auto& route = ROUTES[(data[0] & 0x7F) % (sizeof ROUTES / sizeof ROUTES[0])];  // the top bit: logged in
  httplib::Request req;
  req.method = route[0];
  req.path = route[1];
  req.remote_addr = "127.0.0.1";
  req.body = std::string(gecko::fuzz::ServerText(data + 1, size - 1));
  if (data[0] & 0x80) req.set_header("Authorization", "Bearer " + world.session);
  httplib::Response resp;
  world.server->Handle(req, resp);
  static const int KNOWN[] = {200, 400, 401, 409, 413, 429, 503};
  if (std::find(std::begin(KNOWN), std::end(KNOWN), resp.status) == std::end(KNOWN))
    gecko::fuzz::ServerFail("status outside the API", std::to_string(resp.status) + " " + resp.body);
  auto body = nlohmann::json::parse(resp.body, nullptr, false);
  if (!body.is_object()) gecko::fuzz::ServerFail("answer not a JSON object", resp.body);
  if (resp.status >= 400 && (!body.contains("code") || !body.contains("message")))
    gecko::fuzz::ServerFail("error without code and message", resp.body);
  return 0;
}
