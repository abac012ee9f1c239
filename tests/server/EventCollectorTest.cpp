// POST /v1/events, GET /v1/stats and GET /json through real HTTP on loopback, on both event
// stores. Events are written as the game's collector client writes them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "ServerTestSupport.h"
#include "server/GameServer.h"
#include "board/MemoryBoardStore.h"

namespace gecko::server::test {
namespace {

using nlohmann::json;
const std::string APP_KEY = "events-app-key-0123456789";

// The declared type is a separate field beside the JSON value, so a test can make the two disagree
// or declare a number as text.
json Param(const std::string& _name, const json& _value, const std::string& _type = "string") {
  return {{"name", _name}, {"type", _type}, {"value", _value}};
}

// Parameters are a list and keep their order, which the server checks as well as their names. The
// defaults give an event from the morning of the test clock's day.
json Event(const std::string& _id, const std::string& _kind, json _params, const std::string& _sink = "analytics",
           const std::string& _device = "device-a", const std::string& _time = "2026-12-24T06:10:00.123Z") {
  std::string name = _kind;
  // The name is the kind in small letters. The cast matters because tolower is undefined for
  // negative char values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return {{"id", _id},     {"time", _time}, {"session", "session-1"}, {"device", _device},
          {"kind", _kind}, {"name", name},  {"sink", _sink},          {"parameters", std::move(_params)}};
}

// A story MATCH, as the game sends it at stage `_stage`, level `_level`, node `_node`.
json Match(const std::string& _id, int _stage, int _level, const std::string& _device = "device-a",
           const std::string& _time = "2026-12-24T06:10:00.123Z", const std::string& _sink = "analytics") {
  // The level parameter joins level, tier and node: stage 2, level 3 gives "3_stage2_4". The node
  // is fixed at 4 here.
  std::string tier = "stage" + std::to_string(_stage);
  return Event(_id, "MATCH",
               {Param("game_mode", "story"), Param("end_reason", "win"), Param("game_tier", tier),
                Param("game_level", std::to_string(_level) + "_" + tier + "_4")},
               _sink, _device, _time);
}

// The smallest valid event most tests use. 150.0 is written with a fraction so that JSON holds it
// as a floating-point number, as its declared type says.
json Session(const std::string& _id) {
  return Event(_id, "SESSION", {Param("session_length", 0, "integer"), Param("wallet_coin", 150.0, "double")});
}

// A list of events (never `{one}`: a single braced json is a copy, not a list).
std::string Batch(std::vector<json> _events, const std::string& _key = APP_KEY) {
  // The vector is turned into a json value explicitly, which gives an array for one event and for
  // none as well.
  return json{{"app_key", _key}, {"events", json(std::move(_events))}}.dump();
}

// A server over one event store, with a settable clock (24 December 2026, noon).
class EventServer {
 public:
  // Starts a complete server and returns once it answers, so a test can post right away. The event
  // store belongs to the caller and must outlive this object.
  EventServer(EventStore& _events, std::vector<std::string> _trusted = {}, const CountryLookup* _countries = nullptr) {
    ServerSettings s;
    s.appKey = APP_KEY;
    s.secret = "events-secret-0123456789abcdef0123456789";
    s.threads = 4;
    s.events = &_events;
    s.countries = _countries;
    s.trustedProxies = std::move(_trusted);
    // The server asks this function for the time, so a test moves the clock by changing now. It is
    // atomic because the server reads it from threads of its own.
    server = std::make_unique<GameServer>(boards, s, [this] { return now.load(); });
    port = server->Bind("127.0.0.1", 0);
    // Bind has already run, so the port is fixed before the thread starts and before the client
    // below is made.
    thread = std::thread([this] { server->Serve(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    while (!client->Get("/v1/health")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The thread uses the server, so it must have ended before the members are destroyed.
  ~EventServer() {
    server->Stop();
    thread.join();
  }
  // Status 0 stands for no answer at all. A body that is not JSON gives a discarded value and no
  // exception, so the test can still report it.
  std::pair<int, json> Post(const std::string& _body) {
    auto r = client->Post("/v1/events", _body, "application/json");
    if (!r) return {0, json()};
    return {r->status, json::parse(r->body, nullptr, false)};
  }
  // A wrong status is recorded as a failure but does not stop the test.
  json Stats(const std::string& _query = "") {
    auto r = client->Get(("/v1/stats" + _query).c_str());
    EXPECT_TRUE(r && r->status == 200);
    return r ? json::parse(r->body, nullptr, false) : json();
  }
  // Adds up the daily counts of the last 366 days. Events dated after the server's current day are
  // not in them, so it suits only tests whose kept events lie on or before it.
  int64_t Stored() {
    int64_t n = 0;
    // The answer needs a name of its own: looping over a part of a temporary would leave the loop
    // reading freed memory.
    const json stats = Stats("?days=366");
    for (const auto& c : stats["counts"]) n += c["count"].get<int64_t>();
    return n;
  }

  // Declared before the server, like the clock, so that both are destroyed after it.
  board::MemoryBoardStore boards;
  std::atomic<int64_t> now{1'798'113'600'000};
  std::unique_ptr<GameServer> server;
  int port = -1;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
};

// Each store under the same checks: SQLite in a temporary file, Redis on a private server.
class EventStores : public ::testing::TestWithParam<std::string> {
 protected:
  // A failure here skips the test body. The error text of the store is printed, since both kinds
  // report why they could not open.
  void SetUp() override {
    std::string error;
    if (GetParam() == "sqlite") {
      dir = TempDir("events");
      store = SqliteEventStore::Open(dir + "/boards.db", error);
    } else {
      // Each test has a private Redis, so event ids and counts left by another test cannot disturb
      // it.
      redis = std::make_unique<RedisProcess>();
      ASSERT_FALSE(redis->Address().empty()) << "redis-server did not start";
      store = RedisEventStore::Connect(redis->Address(), error, "test");
    }
    ASSERT_TRUE(store) << error;
  }
  // The store closes its file before the directory is deleted. With Redis dir stays empty and
  // there is nothing to delete.
  void TearDown() override {
    store.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<RedisProcess> redis;
  std::unique_ptr<EventStore> store;
};

// Same event, other time. The server's rules on time are then the only thing that can refuse it.
json TimedSession(const std::string& _id, const std::string& _time) {
  json e = Session(_id);
  e["time"] = _time;
  return e;
}

// A bad event costs only itself: the batch's other events are kept and the answer lists it.
TEST_P(EventStores, BadEventsAreRefusedOneByOneAndTheRestKept) {
  EventServer server(*store);  // the clock reads 2026-12-24 12:00 UTC
  // Param declares text unless told otherwise, so this length is "0" as a string although the kind
  // wants an integer.
  json wrongType = Event("bad-1", "SESSION", {Param("session_length", "0"), Param("wallet_coin", 1.5, "double")});
  json doubleAsText = Event("bad-2", "INIT", {Param("country", "FR"), Param("platform", "Linux"), Param("wallet_coin", "3")});
  // Event derives the name from the kind, so a name that does not fit has to be written over
  // afterwards.
  json unknownName = Session("bad-3");
  unknownName["name"] = "sessions";
  json unknownKind = Session("bad-4");
  unknownKind["kind"] = "LOGIN";
  json missingParam = Event("bad-5", "FTUE", {Param("ftue_version", "1"), Param("ftue_step", 2, "integer")});
  // Both parameters are correct in name, type and value, so only their order can be the reason for
  // the refusal.
  json reordered = Event("bad-6", "SESSION", {Param("wallet_coin", 1.5, "double"), Param("session_length", 0, "integer")});
  // Attribution copies carry their values as text. The same event with the integer step is valid
  // as analytics.
  json typedAttribution = Event("bad-7", "FTUE",
                                {Param("ftue_version", "1"), Param("ftue_step", 2, "integer"), Param("ftue_step_description", "Tap")},
                                "attribution");
  json sessionToAttribution = Session("bad-8");
  sessionToAttribution["sink"] = "attribution";
  json badId = Session("bad id with spaces");
  json noId = Session("x");
  noId.erase("id");
  // These parameters are valid for this kind when sent to analytics. Only the sink is wrong.
  json skinAsAttribution = Event("bad-10", "VIRTUAL_CURRENCY_PURCHASE",
                                 {Param("Skin_name", "Tokay"), Param("size", "1"), Param("speed", "1"),
                                  Param("energy_multiplier", "1"), Param("node_speed", "1")},
                                 "attribution");
  struct Case {
    const char* what;
    json event;
    const char* reason;  // part of the reason given
  };
  // The clock stands at noon on the 24th. The last two times are just over 31 days back and one
  // second more than a day ahead. Each case gives a piece of the reason, so an event refused for
  // another cause fails the test.
  const Case cases[] = {
      {"an event that is not an object", 7, "JSON object"},
      {"an integer sent as text", wrongType, "do not match SESSION"},
      {"a double sent as text", doubleAsText, "do not match INIT"},
      {"an unknown event name", unknownName, "unknown event name"},
      {"an unknown kind", unknownKind, "unknown kind"},
      {"a missing parameter", missingParam, "do not match FTUE"},
      {"parameters out of order", reordered, "do not match SESSION"},
      {"an attribution copy with a typed value", typedAttribution, "do not match FTUE"},
      {"an attribution copy of a kind without one", sessionToAttribution, "not sent to attribution"},
      {"the skin event as attribution", skinAsAttribution, "do not match"},
      {"an id with spaces", badId, "\"id\""},
      {"no id", noId, "\"id\""},
      {"a time that is not UTC", TimedSession("t-1", "24/12/2026 06:10"), "real UTC time"},
      {"the 31st of February", TimedSession("t-2", "2026-02-31T10:00:00.000Z"), "real UTC time"},
      {"the 29th of February of a common year", TimedSession("t-3", "2026-02-29T10:00:00Z"), "real UTC time"},
      {"the year 0", TimedSession("t-4", "0000-01-01T00:00:00.000Z"), "real UTC time"},
      {"the year 9999", TimedSession("t-5", "9999-12-24T06:10:00.000Z"), "a day ahead"},
      {"31 days ago", TimedSession("t-6", "2026-11-23T11:59:59.000Z"), "30 days past"},
      {"more than a day ahead", TimedSession("t-7", "2026-12-25T12:00:01.000Z"), "a day ahead"},
  };
  // Also numbers the good events. Each needs a new id, or from the second case on it would be
  // dropped as a duplicate.
  int64_t kept = 0;
  for (const Case& c : cases) {
    json good = Session(std::string("good-") + std::to_string(kept));
    // The good event goes first, so the refused one must be reported with index 1, its place in
    // the batch as sent.
    auto [status, body] = server.Post(Batch({good, c.event}));
    ASSERT_EQ(status, 200) << c.what << ": " << body;
    ++kept;
    EXPECT_EQ(body["accepted"], 1) << c.what << ": " << body;
    ASSERT_EQ(body["refused"].size(), 1u) << c.what << ": " << body;
    EXPECT_EQ(body["refused"][0]["index"], 1) << c.what;
    EXPECT_NE(body["refused"][0]["reason"].get<std::string>().find(c.reason), std::string::npos)
        << c.what << ": " << body["refused"][0]["reason"];
  }
  EXPECT_EQ(server.Stored(), kept) << "every good event kept, no bad one";
  // The edges of the window are inside it; a leap day is a day.
  auto [edgeStatus, edges] = server.Post(Batch({TimedSession("e-1", "2026-11-24T12:00:00.000Z"),
                                                TimedSession("e-2", "2026-12-25T12:00:00.000Z"),
                                                TimedSession("e-3", "2024-02-29T10:00:00Z")}));
  EXPECT_EQ(edgeStatus, 200);
  // The first two lie exactly 30 days back and exactly one day ahead, and both limits count as
  // inside. The leap day is a real date but years too old, so the reason must be the window and
  // not the date.
  EXPECT_EQ(edges["accepted"], 2) << edges;
  EXPECT_EQ(edges["refused"], (json{{{"index", 2}, {"reason", "event e-3: \"time\" is more than 30 days past or a day ahead"}}}));
  // A batch with nothing valid is refused as a whole, with the same list.
  auto [allBad, refusal] = server.Post(Batch({TimedSession("t-8", "2026-02-31T10:00:00Z"), noId}));
  // The status changes only when nothing is left to keep. One good event among bad ones gives 200,
  // as the cases above show.
  EXPECT_EQ(allBad, 400);
  EXPECT_EQ(refusal["code"], "bad_request");
  EXPECT_EQ(refusal["refused"].size(), 2u) << refusal;
}

TEST_P(EventStores, RefusedBatchesStoreNothing) {
  EventServer server(*store);
  json good = Session("good-1");
  json tooMany = json::array();
  // These events are valid and take about 270 bytes each. All 501 come to roughly 135 KB, well
  // below the body limit, so the number of events is what gets this batch refused.
  for (int i = 0; i < 501; ++i) tooMany.push_back(Session("many-" + std::to_string(i)));
  // The padding alone passes 256 KB while the batch still holds just one valid event, so here the
  // size is the reason.
  std::string padding(300 * 1024, 'x');

  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // The status tells the client what kind of error it made: 400 for the form of the body, 401 for
  // the app key, 413 for too much of something.
  const Case cases[] = {
      {"not JSON", "{\"app_key\": ", 400},
      {"not an object", "[1,2]", 400},
      {"no events list", json{{"app_key", APP_KEY}}.dump(), 400},
      {"an empty batch", Batch({}), 400},
      {"no app key", json{{"events", json::array({good})}}.dump(), 401},
      {"a wrong app key", Batch({good}, "wrong-key-0123456789abc"), 401},
      {"501 events", Batch(tooMany.get<std::vector<json>>()), 413},
      {"a body over 256 KB", json{{"app_key", APP_KEY}, {"events", json::array({good})}, {"padding", padding}}.dump(), 413},
  };
  for (const Case& c : cases) {
    auto [status, body] = server.Post(c.body);
    EXPECT_EQ(status, c.status) << c.what << ": " << body;
    // Whatever the cause, the refusal is a JSON object with a code and a message, so a client can
    // read them all in one way.
    EXPECT_TRUE(body.is_object() && body.contains("code") && body.contains("message")) << c.what << ": " << body;
  }
  EXPECT_EQ(server.Stored(), 0) << "nothing of a refused batch is kept, not even its good events";
  // The server keeps answering on the same connection after refusing a body unread.
  EXPECT_EQ(server.Post(Batch({good})).first, 200);
  // This event was also in three of the refused batches. It is stored now, so a refused batch does
  // not mark its ids as seen.
  EXPECT_EQ(server.Stored(), 1);
}

TEST_P(EventStores, EveryKindTheGameSendsIsAccepted) {
  EventServer server(*store);
  // Builds parameters that are all text with the value "v". Order and names come from the list,
  // written as the game sends them, odd spellings included.
  auto texts = [](std::initializer_list<const char*> _names) {
    json p = json::array();
    for (const char* n : _names) p.push_back(Param(n, "v"));
    return p;
  };
  json purchase = {Param("currency_name", "Energy"), Param("currency_amount", 250, "double"),
                   Param("product_family", "Skins"), Param("product_id", "Green_Gecko")};
  // The copy for attribution differs in one place: the amount is the text "250" in place of a
  // number.
  json purchaseCopy = purchase;
  purchaseCopy[1] = Param("currency_amount", "250");
  // Two kinds of difference are covered: one kind with two sets of parameters, as in k5 and k7 or
  // k8 and k10, and one event in its analytics and attribution forms, as in k11 and k12.
  json batch = {
      Event("k1", "GLOBAL", texts({"event_id", "timestamp", "activtiy_date", "activtiy_hour", "session_id", "session_number",
                                   "user_id", "schema_version"})),
      Event("k2", "INIT", {Param("country", "FR"), Param("platform", "Linux"), Param("wallet_coin", 0.0, "double")}),
      Event("k3", "CLIENT_INIT", texts({"bundle_id", "client_game_version", "device_name", "device_language", "device_ram",
                                        "device_cores", "device_type", "os_version", "timezone", "analytics_sdk_version"})),
      Session("k4"),
      Event("k5", "VIRTUAL_CURRENCY_PURCHASE", purchase),
      Event("k6", "VIRTUAL_CURRENCY_PURCHASE", purchaseCopy, "attribution"),
      Event("k7", "VIRTUAL_CURRENCY_PURCHASE", texts({"Skin_name", "size", "speed", "energy_multiplier", "node_speed"})),
      Match("k8", 2, 3),
      Match("k9", 2, 3, "device-a", "2026-12-24T06:10:00.123Z", "attribution"),
      Event("k10", "MATCH", {Param("game_mode", "endless"), Param("score", "120"), Param("distance", "33"),
                             Param("wallet_post_match", "40"), Param("game_tier", "stage1")}),
      Event("k11", "FTUE", {Param("ftue_version", "1.0"), Param("ftue_step", 1, "integer"), Param("ftue_step_description", "Tap")}),
      Event("k12", "FTUE", texts({"ftue_version", "ftue_step", "ftue_step_description"}), "attribution"),
      Event("k13", "CTA_DONATION", texts({"cta_id", "cta_event", "cta_link", "cta_location"})),
      Event("k14", "RATING", texts({"rating_id", "location", "event_name", "event_type"}), "attribution"),
  };
  auto [status, body] = server.Post(Batch(batch.get<std::vector<json>>()));
  ASSERT_EQ(status, 200) << body;
  // Compares the whole answer, so an event refused or taken for a duplicate shows up with its
  // reason.
  EXPECT_EQ(body, (json{{"accepted", 14}, {"duplicate", 0}, {"refused", json::array()}}));
  EXPECT_EQ(server.Stored(), 14);
}

TEST_P(EventStores, DuplicatesAreDroppedAndCounted) {
  EventServer server(*store);
  // Sets up two known ids. The later batches repeat them to see that the id decides, whichever
  // request it came in.
  auto [s1, first] = server.Post(Batch({Session("d1"), Match("d2", 1, 1)}));
  ASSERT_EQ(s1, 200);
  EXPECT_EQ(first, (json{{"accepted", 2}, {"duplicate", 0}, {"refused", json::array()}}));
  // A client that lost the answer sends the batch again, with one new event.
  auto [s2, again] = server.Post(Batch({Session("d1"), Match("d2", 1, 1), Match("d3", 1, 2)}));
  ASSERT_EQ(s2, 200);
  EXPECT_EQ(again, (json{{"accepted", 1}, {"duplicate", 2}, {"refused", json::array()}}));
  // The same id twice inside one batch: the first is stored and the second counted as a duplicate,
  // although neither was known before.
  auto [s3, twice] = server.Post(Batch({Match("d4", 1, 3), Match("d4", 1, 3)}));
  ASSERT_EQ(s3, 200);
  EXPECT_EQ(twice, (json{{"accepted", 1}, {"duplicate", 1}, {"refused", json::array()}}));
  // Two from the first batch and one from each of the others.
  EXPECT_EQ(server.Stored(), 4);
}

TEST_P(EventStores, StatsCountPlayersPerDayAndLevelsReached) {
  EventServer server(*store);
  json batch = {
      // device-a: stage 1 levels 1 and 2 on the 23rd, and level 2 again on the 24th.
      Match("s1", 1, 1, "device-a", "2026-12-23T20:00:00.000Z"),
      Match("s2", 1, 2, "device-a", "2026-12-23T20:05:00.000Z"),
      Match("s3", 1, 2, "device-a", "2026-12-24T08:00:00.000Z"),
      Match("s3c", 1, 2, "device-a", "2026-12-24T08:00:00.000Z", "attribution"),
      // device-b: stage 1 level 1, stage 2 level 1, on the 24th.
      Match("s4", 1, 1, "device-b", "2026-12-24T09:00:00.000Z"),
      Match("s5", 2, 1, "device-b", "2026-12-24T09:30:00.000Z"),
      // Earlier than the 7 days shown below, and tomorrow (a client clock a little ahead).
      Match("s6", 3, 9, "device-c", "2026-12-10T09:30:00.000Z"),
      Match("s7", 4, 1, "device-c", "2026-12-25T09:30:00.000Z"),
  };
  auto [status, answer] = server.Post(Batch(batch.get<std::vector<json>>()));
  ASSERT_EQ(status, 200);
  // Events outside the days shown further down are still accepted and stored. The days parameter
  // only chooses what the statistics display.
  ASSERT_EQ(answer["accepted"], 8) << answer;
  json stats = server.Stats("?days=7");
  // The seven days include today, so they begin six days back, on the 18th.
  EXPECT_EQ(stats["since"], "2026-12-18");
  // device-a played on both days and counts on each. Days without events are left out of this
  // list.
  EXPECT_EQ(stats["players"], (json{{{"day", "2026-12-23"}, {"players", 1}}, {{"day", "2026-12-24"}, {"players", 2}}}));
  // Over the whole span a player counts once per level: level 2 of stage 1 shows one player
  // although device-a finished it on two days.
  EXPECT_EQ(stats["reached"], (json{{{"stage", 1}, {"level", 1}, {"players", 2}},
                                    {{"stage", 1}, {"level", 2}, {"players", 1}},
                                    {{"stage", 2}, {"level", 1}, {"players", 1}}}))
      << "each player once per level; attribution copies, old days and tomorrow left out";
  // These are events, not players, and they are kept apart by sink: s3, s4 and s5 make three for
  // analytics on the 24th, and s3c stands alone.
  EXPECT_EQ(stats["counts"], (json{{{"day", "2026-12-23"}, {"name", "match"}, {"sink", "analytics"}, {"count", 2}},
                                   {{"day", "2026-12-24"}, {"name", "match"}, {"sink", "analytics"}, {"count", 3}},
                                   {{"day", "2026-12-24"}, {"name", "match"}, {"sink", "attribution"}, {"count", 1}}}));
  EXPECT_EQ(server.Stats("?days=30")["reached"].size(), 4u) << "the 10th is within 30 days";
  // Moves the server's clock on by one day in milliseconds. No event is sent, so the change below
  // comes from the clock alone.
  server.now += 86'400'000;
  EXPECT_EQ(server.Stats("?days=30")["reached"].size(), 5u) << "tomorrow's event counts once its day has come";
  auto bad = server.client->Get("/v1/stats?days=0");
  ASSERT_TRUE(bad);
  // Zero days is refused as a bad request and not quietly replaced by a default.
  EXPECT_EQ(bad->status, 400);
}

INSTANTIATE_TEST_SUITE_P(Store, EventStores, ::testing::Values("sqlite", "redis"),
                         [](const auto& _info) { return _info.param; });

// The first server and its store live in an inner block. At its end the server stops first and the
// store closes after it, so the second open has only the file to go by.
TEST(EventStore, SqliteKeepsEventsAcrossARestartBesideTheBoards) {
  std::string dir = TempDir("events-restart");
  std::string error;
  {
    auto store = SqliteEventStore::Open(dir + "/boards.db", error);
    ASSERT_TRUE(store) << error;
    EventServer server(*store);
    ASSERT_EQ(server.Post(Batch({Session("r1")})).first, 200);
  }
  auto store = SqliteEventStore::Open(dir + "/boards.db", error);
  ASSERT_TRUE(store) << error;
  EventServer server(*store);
  // r1 is known again and r2 is new, so the answer shows both that old ids are remembered and that
  // the reopened file still takes events.
  EXPECT_EQ(server.Post(Batch({Session("r1"), Session("r2")})).second, (json{{"accepted", 1}, {"duplicate", 1}, {"refused", json::array()}}))
      << "ids seen before the restart are still known";
  std::filesystem::remove_all(dir);
}

TEST(StatsPage, ChartsDrawnWithoutScriptsUnderAStrictPolicy) {
  std::string dir = TempDir("stats-page");
  std::string error;
  auto store = SqliteEventStore::Open(dir + "/boards.db", error);
  ASSERT_TRUE(store) << error;
  EventServer server(*store);
  // Two devices on the same day, one of them with two events, so the page can be checked for
  // counting players and not events.
  ASSERT_EQ(server.Post(Batch({Match("p1", 1, 1), Match("p2", 1, 2, "device-b"), Session("p3")})).first, 200);
  auto page = server.client->Get("/stats");
  ASSERT_TRUE(page && page->status == 200);
  // With this policy a browser runs no script and loads nothing from elsewhere. Only styles
  // written in the page are allowed, so the charts have to be plain SVG.
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), "default-src 'none'; style-src 'unsafe-inline'");
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  // The first double slash on the page has to be the one in the namespace; "http:" is five
  // characters long, hence the + 5.
  EXPECT_EQ(page->body.find("//"), page->body.find("http://www.w3.org/2000/svg") + 5) << "no outside address but the SVG namespace";
  EXPECT_NE(page->body.find("Players per day"), std::string::npos);
  EXPECT_NE(page->body.find("Stage 1: players per level"), std::string::npos);
  // Thirty bars of players, one per day, the empty days included.
  size_t bars = 0;
  for (size_t p = page->body.find("<rect class=\"p\""); p != std::string::npos; p = page->body.find("<rect class=\"p\"", p + 1)) ++bars;
  EXPECT_EQ(bars, 30u);
  // Three events, but device-a sent two of them, so the bar for the day stands at 2.
  EXPECT_NE(page->body.find("<title>12-24: 2</title>"), std::string::npos) << page->body;
  std::filesystem::remove_all(dir);
}

// First checks the lookup by itself, then how GET /json chooses the address to look up, using
// servers that differ only in whom they trust and whether they have a database.
TEST(CountryLookup, ForwardedAddressOnlyFromTrustedProxies) {
  std::string error;
  auto countries = CountryLookup::Open(CountryLookup::DEFAULT_V4, CountryLookup::DEFAULT_V6, error);
  ASSERT_TRUE(countries) << error << " (scripts/setup.sh installs geoip-database)";
  EXPECT_EQ(countries->Country("8.8.8.8"), "US");
  EXPECT_EQ(countries->Country("81.2.69.160"), "GB");
  // An IPv4 address written in IPv6 form has to give the same country as the plain one above.
  EXPECT_EQ(countries->Country("::ffff:81.2.69.160"), "GB");
  EXPECT_EQ(countries->Country("2001:4860:4860::8888"), "US");
  EXPECT_EQ(countries->Country("10.1.2.3"), std::nullopt) << "a private address has no country";
  EXPECT_EQ(countries->Country("example.com"), std::nullopt) << "names are never resolved";

  std::string dir = TempDir("geo");
  auto events = SqliteEventStore::Open(dir + "/boards.db", error);
  ASSERT_TRUE(events) << error;
  // An empty string sends no header at all, which is not the same request as one with an empty
  // header.
  auto ask = [](EventServer& _server, const std::string& _forwarded) {
    httplib::Headers headers;
    if (!_forwarded.empty()) headers.emplace("X-Forwarded-For", _forwarded);
    auto r = _server.client->Get("/json", headers);
    return r ? std::pair{r->status, json::parse(r->body, nullptr, false)} : std::pair{0, json()};
  };
  {
    // The test client connects over loopback, so trusting that address makes the client itself act
    // as the proxy.
    EventServer proxied(*events, {"127.0.0.1"}, countries.get());
    EXPECT_EQ(ask(proxied, "81.2.69.160"), std::pair(200, json{{"country", "GB"}}));
    // A client's own claim stays on the left; the proxy appends where it was reached from.
    EXPECT_EQ(ask(proxied, "8.8.8.8, 81.2.69.160"), std::pair(200, json{{"country", "GB"}}));
    // Without a header the address left to look up is the peer's own, and a loopback address
    // belongs to no country.
    EXPECT_EQ(ask(proxied, "").first, 404) << "the proxy itself has no country";
    EXPECT_EQ(ask(proxied, "").second["code"], "unknown_country");
  }
  {
    // Only another address is trusted, so the client's header must not count. The lookup then
    // falls back to loopback and finds nothing.
    EventServer direct(*events, {"10.9.9.9"}, countries.get());
    EXPECT_EQ(ask(direct, "81.2.69.160").first, 404) << "a header from an untrusted peer is ignored";
  }
  {
    // Without a lookup the answer is 503, so a client can tell a missing database from an address
    // with no country.
    EventServer none(*events);
    EXPECT_EQ(ask(none, "81.2.69.160").first, 503) << "no database loaded";
  }
  std::filesystem::remove_all(dir);
}

// Calls the function directly, because real requests in these tests come only from loopback and
// could not show other peers.
TEST(CountryLookup, ClientAddressWalksPastTrustedHops) {
  const std::vector<std::string> trusted = {"10.0.0.1", "10.0.0.2", "::1"};
  struct Case {
    const char* peer;
    const char* forwarded;
    const char* client;
  };
  // The list is read from the right for as long as the hops are trusted. In the third case the
  // last hop is trusted and skipped, the next is not and becomes the client, and the leftmost is
  // ignored. Text that is no address ends the walk at the last trusted hop. Mapped and bracketed
  // IPv6 forms are reduced before they are compared or returned.
  const Case cases[] = {
      {"203.0.113.9", "81.2.69.160", "203.0.113.9"},
      {"10.0.0.1", "81.2.69.160", "81.2.69.160"},
      {"10.0.0.1", "1.1.1.1, 81.2.69.160, 10.0.0.2", "81.2.69.160"},
      {"10.0.0.1", "10.0.0.2", "10.0.0.2"},
      {"10.0.0.1", "", "10.0.0.1"},
      {"10.0.0.1", "not-an-address", "10.0.0.1"},
      {"10.0.0.1", "1.1.1.1, junk", "10.0.0.1"},
      {"::ffff:10.0.0.1", "[2001:db8::1]", "2001:db8::1"},
      {"::1", "81.2.69.160", "81.2.69.160"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClientAddress(c.peer, c.forwarded, trusted), c.client) << c.peer << " / " << c.forwarded;
}

}  // namespace
}  // namespace gecko::server::test
