#include <gtest/gtest.h>

#include <chrono>
#include <httplib.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/StateDump.h"
#include "endless/EndlessModeManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/leaderboard/LeaderboardService.h"
#include "server/ServerTestSupport.h"
#include "support/TestEnv.h"

// The leaderboard client in the real game: endless runs played by the bot, ranked on a
// gecko-server the test starts, on the embedded board, or with the server away.

using namespace gecko;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::string Encoded(const std::string& board) {
    std::string out;
    for (char c : board) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

// The key the game's settings hold (data/Config/LeaderboardSettings.json).
const std::string kAppKey = "gecko-run-local-play-key";

struct LocalServer {
    std::string dir = server::test::TempDir("lbclient");
    int port = server::test::FreeLoopbackPort();
    server::test::ChildProcess process;
    explicit LocalServer(bool insecure = true) {
        std::ofstream(dir + "/app.key") << kAppKey;
        std::ofstream(dir + "/secret") << "lbclient-test-secret-0123456789abcdef";
        std::vector<std::string> argv = {GECKO_SERVER_BIN, "--db",         dir + "/boards.db", "--port",
                                         std::to_string(port), "--app-key-file", dir + "/app.key",
                                         "--secret-file", dir + "/secret", "--access-log", "off"};
        if (insecure) argv.push_back("--insecure-scores");
        EXPECT_TRUE(process.Start(argv, dir + "/server.log"));
        EXPECT_TRUE(process.WaitForLog("listening on", 10.0)) << server::test::ReadText(dir + "/server.log");
    }
    ~LocalServer() { process.Signal(SIGTERM); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Another player's run, straight through the API.
    std::string Seed(const std::string& customId, const std::string& board, int value) {
        httplib::Client c("127.0.0.1", port);
        auto login = c.Post("/v1/auth/custom",
                            json{{"app_key", kAppKey}, {"custom_id", customId}, {"create", true}}.dump(),
                            "application/json");
        EXPECT_TRUE(login && login->status == 200);
        json j = json::parse(login->body);
        httplib::Headers h = {{"Authorization", "Bearer " + j["session"].get<std::string>()}};
        auto put = c.Put(("/v1/boards/" + Encoded(board) + "/me").c_str(), h,
                         json{{"value", value}}.dump(), "application/json");
        EXPECT_TRUE(put && put->status == 200) << (put ? put->body : "no answer");
        return j["player_id"].get<std::string>();
    }
    json Top(const std::string& board) {
        httplib::Client c("127.0.0.1", port);
        // Reads need a session: log in as an onlooker.
        auto login = c.Post("/v1/auth/custom",
                            json{{"app_key", kAppKey}, {"custom_id", "onlooker-0123456789"}, {"create", true}}.dump(),
                            "application/json");
        httplib::Headers h = {{"Authorization", "Bearer " + json::parse(login->body)["session"].get<std::string>()}};
        auto r = c.Get(("/v1/boards/" + Encoded(board) + "/top?start=0&limit=10").c_str(), h);
        return r ? json::parse(r->body) : json();
    }
};

// One endless run of stage 1 played by the bot to its end, as `gecko --headless --endless 1
// --autoplay [--leaderboard-url URL] --dump-state FILE` does; the dump it writes.
ordered_json PlayEndlessRun(const std::filesystem::path& dataDir, const std::string& url) {
    AppOptions o;
    o.headless = true;
    o.endless = 1;
    o.autoplay = true;
    o.dataDir = dataDir.string();
    o.leaderboardUrl = url;
    o.dumpState = (dataDir / "dump.json").string();
    GameApp app(o);
    EXPECT_EQ(app.Run(), kExitOk);
    std::ifstream in(o.dumpState);
    return ordered_json::parse(in);
}

}  // namespace

TEST(LeaderboardRun, AgainstGeckoServerTheRunIsPostedAndThePanelFilled) {
    LocalServer server;
    const std::string rival = server.Seed("rival-device-0123456789", "Distance Leaderboard", 500);
    server.Seed("rival-device-0123456789", "Score Leaderboard", 100000);

    gecko::test::TempDir data;
    LogCapture log;
    ordered_json d = PlayEndlessRun(data.Path(), server.Url());
    const int distance = d["endless"]["distance"].get<int>();
    ASSERT_GT(distance, 0);
    const ordered_json& lb = d["leaderboard"];
    EXPECT_EQ(lb["service"], "http");
    EXPECT_TRUE(lb["loggedIn"].get<bool>());
    EXPECT_TRUE(lb["loaded"].get<bool>());
    EXPECT_TRUE(log.Contains("Successful login/account create!"));
    EXPECT_EQ(log.Count("Successfully submitted score"), 2);
    // Fetched at start-up: the rival holds the world best; this player had no run yet.
    EXPECT_EQ(lb["worldBestDistance"], 500);
    EXPECT_EQ(lb["distances"], ordered_json::array());
    // The board around the player after the run: the rival first, then this player.
    ordered_json rows = lb["rows"];
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    EXPECT_EQ(rows[0], ordered_json({"1.", "Player_" + rival.substr(0, 6), "500"}));
    EXPECT_EQ(rows[1], ordered_json({"2.", "YOU", std::to_string(distance)}));
    EXPECT_EQ(lb["playerInfos"], ordered_json({"2", "YOU", std::to_string(distance)}));

    // The server holds both numbers of the run.
    const int score = d["endless"]["score"].get<int>();
    json scores = server.Top("Score Leaderboard")["entries"];
    ASSERT_EQ(scores.size(), 2u) << scores.dump();
    EXPECT_EQ(scores[1]["value"], score);

    // The next launch logs in to the same account and reads its own best.
    ordered_json again = PlayEndlessRun(data.Path(), server.Url());
    EXPECT_EQ(again["leaderboard"]["yourBestDistance"], distance);
    // Around the player, best first from the server, kept ascending for the meter.
    EXPECT_EQ(again["leaderboard"]["distances"], ordered_json::array({distance, 500}));
    EXPECT_EQ(server.Top("Distance Leaderboard")["entries"].size(), 2u);
}

// A checking server takes a value only with a fresh run token, once. (A bot run plays faster
// than the clock, so the plausibility check would rightly refuse a whole one here.)
TEST(LeaderboardRun, TheHttpClientTakesARunTokenBeforeEachRun) {
    LocalServer server(false);
    Engine engine;
    std::unique_ptr<LeaderboardService> s = MakeHttpLeaderboardService(engine, {server.Url(), kAppKey, 4.f});
    auto settle = [&] {
        for (int i = 0; i < 2000 && s->PendingRequests() > 0; ++i) {
            engine.Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    std::vector<std::string> outcomes;
    auto ok = [&] { outcomes.push_back("ok"); };
    auto failed = [&](const std::string& r) { outcomes.push_back(r); };
    s->LoginWithCustomId("token-test-device-0123456789", true, ok, failed);
    settle();
    ASSERT_TRUE(s->IsClientLoggedIn());
    s->BeginRun();
    s->UpdatePlayerStatistics({{"Distance Leaderboard", 12}}, ok, failed);
    settle();
    s->UpdatePlayerStatistics({{"Distance Leaderboard", 15}}, ok, failed);  // the token is spent
    settle();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[1], "ok");
    EXPECT_EQ(outcomes[2].rfind("HTTP 400", 0), 0u) << outcomes[2];
    EXPECT_EQ(server.Top("Distance Leaderboard")["entries"][0]["value"], 12);
}

TEST(LeaderboardRun, WithoutAServerTheEmbeddedBoardDoesTheSame) {
    gecko::test::TempDir data;
    LogCapture log;
    ordered_json first = PlayEndlessRun(data.Path(), "");
    const int distance = first["endless"]["distance"].get<int>();
    ASSERT_GT(distance, 0);
    EXPECT_EQ(first["leaderboard"]["service"], "embedded");
    EXPECT_EQ(log.Count("Successfully submitted score"), 2);
    EXPECT_EQ(first["leaderboard"]["rows"], ordered_json::array({{"1.", "YOU", std::to_string(distance)}}));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "Leaderboard.db"));

    // The board is kept: the next launch reads the best distances back for the meter.
    ordered_json second = PlayEndlessRun(data.Path(), "");
    EXPECT_EQ(second["leaderboard"]["worldBestDistance"], distance);
    EXPECT_EQ(second["leaderboard"]["yourBestDistance"], distance);
    EXPECT_EQ(second["leaderboard"]["distances"], ordered_json::array({distance}));
}

// A board file edited by hand: a value past the game's int is refused (it used to show as -1
// and rank first), the rest of the board is shown.
TEST(LeaderboardRun, ATamperedEmbeddedBoardValueIsRefusedNotRankedFirst) {
    gecko::test::TempDir data;
    const int distance = PlayEndlessRun(data.Path(), "")["endless"]["distance"].get<int>();
    ASSERT_GT(distance, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.Path() / "Leaderboard.db").string().c_str(), &db), SQLITE_OK);
    const char* tamper =
        "INSERT INTO players (player_id, custom_id, display_name) VALUES ('ffffeeee', 'someone-else', '');"
        "INSERT INTO scores (board, player_id, value, achieved_ms) VALUES "
        "('Distance Leaderboard', 'ffffeeee', 9223372036854775807, 1);";
    EXPECT_EQ(sqlite3_exec(db, tamper, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    LogCapture log;
    ordered_json second = PlayEndlessRun(data.Path(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Leaderboard.db: refused the row of player \"ffffeeee\" (position 0, value 9223372036854775807)"));
    EXPECT_NE(second["leaderboard"]["worldBestDistance"], -1);
    for (const ordered_json& row : second["leaderboard"]["rows"]) {
        EXPECT_NE(row[1], "Player_ffffee") << "the tampered row is not shown: " << row.dump();
        EXPECT_EQ(row[2].get<std::string>().find('-'), std::string::npos) << row.dump();
    }
    for (const ordered_json& d : second["leaderboard"]["distances"]) EXPECT_GE(d.get<int>(), 0);
}

namespace {
// A port that takes connections and never answers them: a server that hangs.
struct SilentPort {
    int fd = -1;
    int port = 0;
    SilentPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~SilentPort() { ::close(fd); }
};
}  // namespace

TEST(LeaderboardRun, AServerDownOrSilentIsLoggedAndTheRunGoesOnAtFramePace) {
    SilentPort silent;
    const std::string down = "http://127.0.0.1:" + std::to_string(server::test::FreeLoopbackPort());
    const std::string hung = "http://127.0.0.1:" + std::to_string(silent.port);
    for (const std::string& url : {down, hung}) {
        SCOPED_TRACE(url);
        gecko::test::TempDir data;
        LogCapture log;
        AppOptions o;
        o.headless = true;
        o.endless = 1;
        o.autoplay = true;
        o.dataDir = data.Path().string();
        o.leaderboardUrl = url;
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        // Frames go on while the login waits; the failure arrives later without holding one.
        // Bounded by the clock, not by frames: a headless frame costs next to nothing.
        int frames = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!log.Contains("Error while logging in/creating account!") && std::chrono::steady_clock::now() < until) {
            app.RunFrames(1);
            ++frames;
        }
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error while logging in/creating account!"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot reach the leaderboard server"));
        // A hung server takes the whole timeout of seconds; the game kept stepping frames by the
        // hundred meanwhile (a blocked frame would leave a handful).
        if (url == hung) {
            EXPECT_GT(frames, 200);
        }
        EndlessModeManager* em = GameStateManager::EndlessModeManager();
        ASSERT_NE(em, nullptr);
        for (int i = 0; i < 3000 && em->GetDistance() == 0; ++i) app.RunFrames(1);
        EXPECT_GT(em->GetDistance(), 0);  // the run went on
        ordered_json d = CollectState(app);
        EXPECT_FALSE(d["leaderboard"]["loggedIn"].get<bool>());
        app.Shutdown();
    }
}

// A server whose store is briefly away answers 503 with Retry-After: the game's client waits
// that long and asks again, and never takes it for a bad session (no refresh, no new login).
TEST(LeaderboardRun, TheHttpClientWaitsOutA503InsteadOfLoggingInAgain) {
    httplib::Server stub;
    std::mutex mutex;
    std::map<std::string, int> calls;
    auto unavailableFirst = [&](const std::string& route, int times, httplib::Response& res) {
        std::lock_guard lock(mutex);
        if (++calls[route] > times) return false;
        res.status = 503;
        res.set_header("Retry-After", "1");
        res.set_content(R"({"code":"unavailable","message":"store unavailable"})", "application/json");
        return true;
    };
    stub.Post("/v1/auth/custom", [&](const httplib::Request&, httplib::Response& res) {
        if (unavailableFirst("login", 2, res)) return;
        res.set_content(R"({"session":"s-1","refresh":"r-1","player_id":"p-1","expires_at":0})", "application/json");
    });
    stub.Post("/v1/auth/refresh", [&](const httplib::Request&, httplib::Response& res) {
        unavailableFirst("refresh", 0, res);
        res.status = 401;
    });
    stub.Get(R"(/v1/boards/([^/]+)/around/me)", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != "Bearer s-1") {
            res.status = 401;
            return;
        }
        if (unavailableFirst("around", 1, res)) return;
        res.set_content(R"({"entries":[{"position":0,"player_id":"p-1","display_name":"A","value":7}],"ranked":true})",
                        "application/json");
    });
    const int port = stub.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { stub.listen_after_bind(); });
    while (!stub.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Engine engine;
    HttpLeaderboardSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(port);
    settings.appKey = kAppKey;
    auto service = MakeHttpLeaderboardService(engine, settings);
    auto pump = [&](const std::function<bool()>& until) {
        for (int i = 0; i < 2000 && !until(); ++i) {
            engine.Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    bool loggedIn = false, loginFailed = false;
    const auto start = std::chrono::steady_clock::now();
    service->LoginWithCustomId("device-503-0000000001", true, [&] { loggedIn = true; },
                               [&](const std::string&) { loginFailed = true; });
    pump([&] { return loggedIn || loginFailed; });
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(loggedIn);
    EXPECT_FALSE(loginFailed);
    EXPECT_GE(waited, 2.0) << "two Retry-After waits of a second";
    std::vector<LeaderboardEntry> rows;
    std::string error;
    bool answered = false;
    service->GetLeaderboardAroundPlayer("Distance Leaderboard", 8,
                                        [&](const std::vector<LeaderboardEntry>& r) { rows = r; answered = true; },
                                        [&](const std::string& e) { error = e; answered = true; });
    pump([&] { return answered; });
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, 7);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(calls["login"], 3) << "the login itself asked again, twice";
        EXPECT_EQ(calls["around"], 2);
        EXPECT_EQ(calls["refresh"], 0) << "a 503 is no reason to renew the session";
    }
    service.reset();
    stub.stop();
    serving.join();
}
