// The /v1 API through real HTTP on loopback, over the in-memory store and a settable clock.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "server/BoardPage.h"
#include "server/GameServer.h"
#include "board/MemoryBoardStore.h"

namespace gecko::server::test {
namespace {

using nlohmann::json;
// ApiServer hands this key to the server and Login sends it back, so the two have to agree; a
// login with another key, or with none, gets 401.
const std::string APP_KEY = "test-app-key-0123456789";
// Shared with the tests so that they can sign tokens of their own: one signed with it passes the
// signature check and can then be refused for its expiry or its kind alone.
const std::string SECRET = "test-secret-0123456789abcdef0123456789";
// The space is percent-encoded for the request line; the store and the access log know the board
// by its decoded name, "Distance Leaderboard".
const std::string DIST_PATH = "/v1/boards/Distance%20Leaderboard";

// A GameServer serving on its own thread, with one client for it. Tests drive it over HTTP but
// also reach past HTTP: they move the clock through now, and read store and log to see what a
// request really left behind.
class ApiServer {
 public:
  // The key, secret, thread count and log are overwritten here, so a test's settings matter only
  // for the rest, such as the rate limits and insecureScores.
  explicit ApiServer(ServerSettings _settings) {
    _settings.appKey = APP_KEY;
    _settings.secret = SECRET;
    _settings.threads = 4;
    _settings.accessLog = &log;
    // The lambda reads now through this, so the object must stay where it was built. The server's
    // threads read the clock while the test thread moves it, hence the atomic.
    server = std::make_unique<GameServer>(store, _settings, [this] { return now.load(); });
    // Port 0 lets the system pick a free one, so parallel test runs do not collide. Binding comes
    // before the thread starts because the client needs the resulting number.
    port = server->Bind("127.0.0.1", 0);
    thread = std::thread([this] { server->Serve(); });
    // The new thread may not be answering yet, so the health route is polled until a response
    // arrives; without that a test's first call could fail to connect.
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    while (!client->Get("/v1/health")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Stop has to come before join, which otherwise waits for a Serve that does not return;
  // destroying the thread unjoined would end the process. Both run before any member is destroyed,
  // so the serving thread does not outlive the store, clock or log.
  ~ApiServer() {
    server->Stop();
    thread.join();
  }
  // A status of 0 means that no HTTP response came at all; body is then null and retryAfter empty.
  struct Answer {
    int status = 0;
    json body;
    std::string retryAfter;
  };
  // Any method other than GET and PUT goes out as POST, and a GET drops _body. An empty _session
  // sends no Authorization header, which is how the tests make an anonymous call.
  Answer Call(const std::string& _method, const std::string& _path, const std::string& _body = "",
              const std::string& _session = "") {
    httplib::Headers headers;
    if (!_session.empty()) headers.emplace("Authorization", "Bearer " + _session);
    httplib::Result r = _method == "GET"    ? client->Get(_path.c_str(), headers)
                        : _method == "PUT"  ? client->Put(_path.c_str(), headers, _body, "application/json")
                                            : client->Post(_path.c_str(), headers, _body, "application/json");
    Answer a;
    if (!r) return a;
    a.status = r->status;
    // With exceptions off, a body that is not JSON becomes a discarded value rather than a throw,
    // so a caller's is_object check fails cleanly.
    a.body = json::parse(r->body, nullptr, false);
    a.retryAfter = r->get_header_value("Retry-After");
    return a;
  }
  // Creates the account on first use and signs in to the same one after that. A failed login is
  // recorded but does not stop the test: the caller then gets the error body, without a session.
  json Login(const std::string& _customId, const std::string& _name = "") {
    json body{{"app_key", APP_KEY}, {"custom_id", _customId}, {"create", true}};
    if (!_name.empty()) body["display_name"] = _name;
    Answer a = Call("POST", "/v1/auth/custom", body.dump());
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body;
  }
  // Gives "" when the answer is an object without a run_token, as an error is. With no response
  // the body is null, and value() throws on it.
  std::string Run(const std::string& _session, const std::string& _board = "Distance Leaderboard") {
    return Call("POST", "/v1/runs", json{{"board", _board}}.dump(), _session).body.value("run_token", "");
  }

  // Declared ahead of server, so it is built before it and destroyed after it.
  board::MemoryBoardStore store;
  // Milliseconds, while token expiries are in seconds. Time stands still until a test adds to it,
  // which makes run lengths, expiries and rate limits exact.
  std::atomic<int64_t> now{1'800'000'000'000};
  std::ostringstream log;
  std::unique_ptr<GameServer> server;
  int port = -1;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
};

// Limits high enough that no test using them is throttled. insecureScores keeps its default, under
// which a score without a run token is refused.
ServerSettings Secure() {
  ServerSettings s;
  s.loginPerMinute = 1000;
  s.writePerMinute = 1000;
  s.readPerMinute = 1000;
  return s;
}

TEST(ServerApi, LoginRunSubmitAndReadTheBoard) {
  ApiServer api(Secure());
  json me = api.Login("device-0000000000000001", "Gecko Ana");
  EXPECT_TRUE(me["created"].get<bool>());
  EXPECT_FALSE(api.Login("device-0000000000000001")["created"].get<bool>());
  std::string session = me["session"];
  json other = api.Login("device-0000000000000002");

  std::string run = api.Run(session);
  // The clock has to move between the run's start and its score, since a value too large for the
  // time elapsed is refused with 400.
  api.now += 20'000;  // a 20 s run
  auto put = api.Call("PUT", DIST_PATH + "/me", json{{"value", 120}, {"run_token", run}}.dump(), session);
  ASSERT_EQ(put.status, 200) << put.body;
  // Positions count from 0, and the whole body is compared, so an extra field would fail here too.
  EXPECT_EQ(put.body, (json{{"improved", true}, {"position", 0}}));
  // Sending the same token with the same value again is answered as a success, so a client that
  // lost the answer can simply retry. Another value on a used token is a 409, as the bad-input
  // table checks.
  auto replay = api.Call("PUT", DIST_PATH + "/me", json{{"value", 120}, {"run_token", run}}.dump(), session);
  EXPECT_EQ(replay.status, 200);
  EXPECT_EQ(replay.body["position"], 0);

  std::string otherRun = api.Run(other["session"]);
  api.now += 10'000;
  EXPECT_EQ(api.Call("PUT", DIST_PATH + "/me", json{{"value", 80}, {"run_token", otherRun}}.dump(),
                     other["session"]).body["position"], 1);

  auto top = api.Call("GET", DIST_PATH + "/top?start=0&limit=8", "", session);
  ASSERT_EQ(top.status, 200);
  ASSERT_EQ(top.body["entries"].size(), 2u);
  EXPECT_EQ(top.body["entries"][0],
            (json{{"position", 0}, {"player_id", me["player_id"]}, {"display_name", "Gecko Ana"}, {"value", 120}}));
  EXPECT_TRUE(top.body["ranked"].get<bool>());
  // This player's 80 stands at position 1 behind 120, so a page of one from the top leaves it out.
  auto below = api.Call("GET", DIST_PATH + "/top?start=0&limit=1", "", other["session"]);
  EXPECT_EQ(below.body["entries"].size(), 1u);
  EXPECT_TRUE(below.body["ranked"].get<bool>()) << "on the board, if not in this page of it";
  // With room for one entry, the page around a player is that player's own row.
  auto around = api.Call("GET", DIST_PATH + "/around/me?limit=1", "", other["session"]);
  EXPECT_EQ(around.body["entries"][0]["position"], 1);
  // This player has scored on Distance but not on Score: an empty board is a 200 with no entries,
  // not an error.
  auto score = api.Call("GET", "/v1/boards/Score%20Leaderboard/around/me?limit=8", "", session);
  EXPECT_EQ(score.body, (json{{"entries", json::array()}, {"ranked", false}}));
  EXPECT_FALSE(api.Call("GET", "/v1/boards/Score%20Leaderboard/top", "", session).body["ranked"].get<bool>());

  // The session cookie is for the page only: the API wants the bearer header.
  auto byCookie = api.client->Get((DIST_PATH + "/top").c_str(), {{"Cookie", "gecko_session=" + session}});
  ASSERT_TRUE(byCookie);
  EXPECT_EQ(byCookie->status, 401);
  auto sessionInfo = api.Call("GET", "/v1/session", "", session);
  EXPECT_EQ(sessionInfo.body["player_id"], me["player_id"]);
  // Tokens never reach the access log.
  EXPECT_EQ(api.log.str().find(session), std::string::npos);
  EXPECT_EQ(api.log.str().find(run), std::string::npos);
  // Also proves that the log was written at all, without which the two searches above would pass
  // on an empty string.
  EXPECT_NE(api.log.str().find("\"path\":\"/v1/boards/Distance Leaderboard/me\""), std::string::npos);
}

// Call the login's token R0. R0 buys R1, then R0 again buys R2, and using R2 buys R3. That use
// spends both R0 and R1, while R3 still works.
TEST(ServerApi, RefreshTokensRotateAndTheOldOneHoldsUntilTheNewOneIsUsed) {
  ApiServer api(Secure());
  json me = api.Login("device-0000000000000003");
  auto first = api.Call("POST", "/v1/auth/refresh", json{{"refresh", me["refresh"]}}.dump());
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_NE(first.body["refresh"], me["refresh"]);
  EXPECT_EQ(api.Call("GET", "/v1/session", "", first.body["session"]).status, 200);
  // The first answer may never have reached the client: the old token asks again.
  auto lost = api.Call("POST", "/v1/auth/refresh", json{{"refresh", me["refresh"]}}.dump());
  ASSERT_EQ(lost.status, 200) << lost.body;
  auto second = api.Call("POST", "/v1/auth/refresh", json{{"refresh", lost.body["refresh"]}}.dump());
  ASSERT_EQ(second.status, 200) << second.body;
  // Once the new pair was used, the old token is spent; so is a pair issued before it.
  EXPECT_EQ(api.Call("POST", "/v1/auth/refresh", json{{"refresh", me["refresh"]}}.dump()).status, 401);
  EXPECT_EQ(api.Call("POST", "/v1/auth/refresh", json{{"refresh", second.body["refresh"]}}.dump()).status, 200);
  EXPECT_EQ(api.Call("POST", "/v1/auth/refresh", json{{"refresh", first.body["refresh"]}}.dump()).status, 401);
  // A fresh login spends every refresh token issued before it.
  api.Login("device-0000000000000003");
  // This token was accepted a few lines up and its successor has not been used, so without the new
  // login it would still hold; the refusal comes from the login.
  EXPECT_EQ(api.Call("POST", "/v1/auth/refresh", json{{"refresh", second.body["refresh"]}}.dump()).status, 401);
  // Sessions end: an hour later the old one is refused.
  api.now += 3601'000;
  // The clock had not moved since the login, so this session is exactly 3601 s old, one second
  // past its hour.
  EXPECT_EQ(api.Call("GET", "/v1/session", "", me["session"]).status, 401);
}

// Every bad request gets its own code and leaves the boards as they were.
TEST(ServerApi, BadInputTableChangesNothing) {
  ApiServer api(Secure());
  json me = api.Login("device-0000000000000004");
  std::string session = me["session"];
  // Spent on the 30 below, then kept for the case that reuses it with another value.
  std::string goodRun = api.Run(session);
  api.now += 5'000;
  ASSERT_EQ(api.Call("PUT", DIST_PATH + "/me", json{{"value", 30}, {"run_token", goodRun}}.dump(), session).status, 200);
  // Genuine, but for the other board. freshRun, taken next, is shared by many cases, so it has to
  // remain unspent; the clock stands still from here, leaving its run with no elapsed time.
  std::string scoreRun = api.Run(session, "Score Leaderboard");
  std::string freshRun = api.Run(session);

  // Each bad token is wrong in one way: forged has good claims under another secret, expired ended
  // a second ago, and asSession is correctly signed and current but of kind "refresh".
  TokenSigner forger("another-secret-0123456789abcdef0123456");
  int64_t nowS = api.now / 1000;
  std::string forged = forger.Sign({{"pid", me["player_id"]}}, "session", nowS + 3600);
  std::string expired = TokenSigner(SECRET).Sign({{"pid", me["player_id"]}}, "session", nowS - 1);
  std::string asSession = TokenSigner(SECRET).Sign({{"pid", me["player_id"]}, {"gen", 1}}, "refresh", nowS + 3600);
  std::string tampered = session;
  // Swapping to B when the character is already A guarantees a change; writing A regardless would
  // sometimes leave the token valid.
  tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
  std::string refreshUsed = me["refresh"];
  auto renewed = api.Call("POST", "/v1/auth/refresh", json{{"refresh", refreshUsed}}.dump());
  ASSERT_EQ(renewed.status, 200);
  // Using the new pair spends the old token for good.
  ASSERT_EQ(api.Call("POST", "/v1/auth/refresh", json{{"refresh", renewed.body["refresh"]}}.dump()).status, 200);

  // Taking json rather than an integer lets the cases send a string, a fraction or a negative
  // number through the same helper.
  auto submit = [](json _v) { return json{{"value", _v}}.dump(); };
  auto withRun = [](json _v, const std::string& _run) { return json{{"value", _v}, {"run_token", _run}}.dump(); };
  struct Case {
    const char* what;
    std::string method, path, body, session;
    int status;
  };
  // Several cases sit just past an edge: ids of 15 and 129 characters, a 33-character name, a
  // value of 1,000,001, limits of 0 and 101. The broken UTF-8 name is spliced in after the opening
  // brace because dump() throws on invalid UTF-8. Cases submit mostly 40, above the standing 30,
  // so one wrongly accepted would show on the board afterwards.
  std::vector<Case> cases = {
      {"no session", "PUT", DIST_PATH + "/me", withRun(40, freshRun), "", 401},
      {"forged session", "PUT", DIST_PATH + "/me", withRun(40, freshRun), forged, 401},
      {"expired session", "PUT", DIST_PATH + "/me", withRun(40, freshRun), expired, 401},
      {"tampered session", "PUT", DIST_PATH + "/me", withRun(40, freshRun), tampered, 401},
      {"refresh as session", "GET", DIST_PATH + "/top", "", asSession, 401},
      {"garbage session", "GET", "/v1/session", "", "not.a-token", 401},
      {"used refresh", "POST", "/v1/auth/refresh", json{{"refresh", refreshUsed}}.dump(), "", 401},
      {"session as refresh", "POST", "/v1/auth/refresh", json{{"refresh", session}}.dump(), "", 401},
      {"wrong app key", "POST", "/v1/auth/custom",
       json{{"app_key", "nope"}, {"custom_id", "device-0000000000000099"}, {"create", true}}.dump(), "", 401},
      {"no app key", "POST", "/v1/auth/custom", json{{"custom_id", "device-0000000000000099"}, {"create", true}}.dump(), "", 401},
      {"short custom id", "POST", "/v1/auth/custom",
       json{{"app_key", APP_KEY}, {"custom_id", "123456789012345"}, {"create", true}}.dump(), "", 400},
      {"long custom id", "POST", "/v1/auth/custom",
       json{{"app_key", APP_KEY}, {"custom_id", std::string(129, 'x')}, {"create", true}}.dump(), "", 400},
      {"long display name", "POST", "/v1/auth/custom",
       json{{"app_key", APP_KEY}, {"custom_id", "device-0000000000000098"}, {"create", true},
            {"display_name", std::string(33, 'n')}}.dump(), "", 400},
      {"bad utf-8 name", "POST", "/v1/auth/custom",
       json{{"app_key", APP_KEY}, {"custom_id", "device-0000000000000097"}, {"create", true}}.dump().insert(1,
            "\"display_name\":\"\xC3\x28\",") , "", 400},
      {"right-to-left override in name", "POST", "/v1/auth/custom",
       json{{"app_key", APP_KEY}, {"custom_id", "device-0000000000000095"}, {"create", true},
            {"display_name", "Ana\u202Enoob"}}.dump(), "", 400},
      {"zero-width joiner in name", "POST", "/v1/auth/custom",
       json{{"app_key", APP_KEY}, {"custom_id", "device-0000000000000094"}, {"create", true},
            {"display_name", "A\u200Dna"}}.dump(), "", 400},
      {"unknown account without create", "POST", "/v1/auth/custom",
       json{{"app_key", APP_KEY}, {"custom_id", "device-0000000000000096"}, {"create", false}}.dump(), "", 401},
      {"bad json", "PUT", DIST_PATH + "/me", "{\"value\": 40,", session, 400},
      {"json array", "PUT", DIST_PATH + "/me", "[40]", session, 400},
      {"string value", "PUT", DIST_PATH + "/me", withRun("40", freshRun), session, 400},
      {"fractional value", "PUT", DIST_PATH + "/me", withRun(40.5, freshRun), session, 400},
      {"negative value", "PUT", DIST_PATH + "/me", withRun(-1, freshRun), session, 400},
      {"value over the board maximum", "PUT", DIST_PATH + "/me", withRun(1'000'001, freshRun), session, 400},
      {"huge value", "PUT", DIST_PATH + "/me", "{\"value\": 18446744073709551615, \"run_token\": \"x\"}", session, 400},
      {"huger value", "PUT", DIST_PATH + "/me", "{\"value\": 1e300}", session, 400},
      {"no run token", "PUT", DIST_PATH + "/me", submit(40), session, 400},
      {"run token of the other board", "PUT", DIST_PATH + "/me", withRun(40, scoreRun), session, 400},
      {"implausible value for the run", "PUT", DIST_PATH + "/me", withRun(900'000, freshRun), session, 400},
      {"run token reused with another value", "PUT", DIST_PATH + "/me", withRun(31, goodRun), session, 409},
      {"body over 1 KB", "PUT", DIST_PATH + "/me", "{\"value\": 40, \"pad\": \"" + std::string(1100, 'p') + "\"}",
       session, 413},
      {"unknown board submit", "PUT", "/v1/boards/Speed%20Leaderboard/me", withRun(40, freshRun), session, 400},
      {"unknown board top", "GET", "/v1/boards/Nope/top", "", session, 400},
      {"limit 0", "GET", DIST_PATH + "/top?limit=0", "", session, 400},
      {"limit 101", "GET", DIST_PATH + "/around/me?limit=101", "", session, 400},
      {"limit not a number", "GET", DIST_PATH + "/top?limit=8x", "", session, 400},
      {"negative start", "GET", DIST_PATH + "/top?start=-1", "", session, 400},
      {"unknown board for a run", "POST", "/v1/runs", json{{"board", "Nope"}}.dump(), session, 400},
  };
  for (const Case& c : cases) {
    auto a = api.Call(c.method, c.path, c.body, c.session);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
    // A refusal has to be a JSON object with a code and a message, whichever check raised it.
    EXPECT_TRUE(a.body.is_object() && a.body.contains("code") && a.body.contains("message")) << c.what;
  }
  // Asked of the store directly, so that the check does not lean on the API under test.
  auto top = api.store.Top("Distance Leaderboard", 0, 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, 30);
  EXPECT_EQ(api.store.Count("Score Leaderboard"), 0);
  // The id used with the wrong and the missing app key: neither may have made an account. Passing
  // false for create keeps this lookup from making one itself.
  EXPECT_FALSE(api.store.FindOrCreatePlayer("device-0000000000000099", false, "", ""));
}

TEST(ServerApi, FloodsGet429WithRetryAfter) {
  ServerSettings s;
  s.loginPerMinute = 3;
  s.writePerMinute = 4;
  s.readPerMinute = 5;
  // Lets the writes below go without a run request before each, so the limit is met by the
  // submissions alone.
  s.insecureScores = true;
  ApiServer api(s);
  std::string session = api.Login("device-0000000000000005")["session"];
  api.Login("device-0000000000000006");
  api.Login("device-0000000000000007");
  auto login = api.Call("POST", "/v1/auth/custom",
                        json{{"app_key", APP_KEY}, {"custom_id", "device-0000000000000008"}, {"create", true}}.dump());
  // The three logins above used up the minute's allowance and the clock stands still, so the
  // fourth is refused, and before its account is created.
  EXPECT_EQ(login.status, 429);
  EXPECT_GE(std::stoi(login.retryAfter), 1);
  EXPECT_FALSE(api.store.FindOrCreatePlayer("device-0000000000000008", false, "", ""));

  // Values 10 to 13 use the four writes allowed; 14 to 17 are refused.
  int accepted = 0, limited = 0;
  for (int i = 0; i < 8; ++i) {
    auto a = api.Call("PUT", DIST_PATH + "/me", json{{"value", 10 + i}}.dump(), session);
    (a.status == 200 ? accepted : limited) += 1;
    if (a.status == 429) {
      EXPECT_FALSE(a.retryAfter.empty());
    }
  }
  EXPECT_EQ(accepted, 4);
  EXPECT_EQ(limited, 4);
  EXPECT_EQ(api.store.Top("Distance Leaderboard", 0, 1).at(0).value, 13);  // the fifth never landed
  int reads = 0;
  for (int i = 0; i < 8; ++i) reads += api.Call("GET", DIST_PATH + "/top", "", session).status == 429;
  // Eight reads less the five allowed. The logins and writes before them, and the health polling
  // at start-up, must not have drawn on this limit.
  EXPECT_EQ(reads, 3);
  api.now += 60'000;  // the buckets fill again
  EXPECT_EQ(api.Call("GET", DIST_PATH + "/top", "", session).status, 200);
}

TEST(ServerApi, InsecureScoresTakeValuesWithoutRunTokens) {
  ServerSettings s = Secure();
  s.insecureScores = true;
  ApiServer api(s);
  std::string session = api.Login("device-0000000000000009")["session"];
  // No run was started and the clock has not moved, yet the value is taken; as the player's first
  // score it counts as improved.
  auto put = api.Call("PUT", DIST_PATH + "/me", json{{"value", 5000}}.dump(), session);
  EXPECT_EQ(put.status, 200) << put.body;
  EXPECT_TRUE(put.body["improved"].get<bool>());
}

TEST(BoardPageText, NamesAreEscaped) {
  // The ampersand in the input is escaped once, and those of the entities put in for other
  // characters are not escaped again.
  EXPECT_EQ(HtmlEscape("<script>\"a\"&'b'</script>"), "&lt;script&gt;&quot;a&quot;&amp;&#39;b&#39;&lt;/script&gt;");
  EXPECT_TRUE(IsCleanUtf8("Gécko 🦎", 32));
  // Well-formed UTF-8, but a control character.
  EXPECT_FALSE(IsCleanUtf8("a\x01", 32));
  // These two bytes would decode to "/", which has a one-byte form.
  EXPECT_FALSE(IsCleanUtf8("\xC0\xAF", 32));  // over-long
  // One character past the limit, which counts characters rather than bytes.
  EXPECT_FALSE(IsCleanUtf8(std::string(33, 'a'), 32));
  EXPECT_TRUE(IsCleanUtf8("ééééééééééééééééééééééééééééééé", 32));  // 31 characters, 62 bytes
}

TEST(BoardPageText, DisplayNamesRefuseMarksThatHideOrReorderText) {
  // Each range's ends refused, its neighbours kept.
  const std::pair<const char*, bool> cases[] = {
      {"Gécko 🦎", true},       {"a\u200Ab", true},  {"a\u200Bb", false}, {"a\u200Db", false},
      {"a\u200Eb", true},       {"a\u2029b", true},  {"a\u202Ab", false}, {"a\u202Eb", false},
      {"a\u202Fb", true},       {"a\u2065b", true},  {"a\u2066b", false}, {"a\u2069b", false},
      {"a\u206Ab", true},       {"\uFEFFab", false}, {"ab\uFEFE", true},  {"a\x01", false},
  };
  for (const auto& [name, clean] : cases) EXPECT_EQ(IsCleanDisplayName(name, 32), clean) << name;
}

}  // namespace
}  // namespace gecko::server::test
