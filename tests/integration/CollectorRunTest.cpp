// The game's collector client against the real gecko-server: what the game logs is what the
// server accepts and stores, once, through a restart of the server in the middle of the run.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/analytics/EventCollector.h"
#include "platform/analytics/EventPipeline.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "server/GameServer.h"
#include "board/MemoryBoardStore.h"
#include "services/AnalyticsManager.h"
#include "support/game/CountryWait.h"
#include "support/game/FixtureTaps.h"
#include "support/TestEnv.h"

using namespace gecko;
using namespace gecko::test;
using nlohmann::json;

namespace {

// The server's settings and the game's manager asset must carry the same key, so both are filled
// from this constant.
const std::string APP_KEY = "collector-run-key-0123456789";
const char* const PLAYER_ADDRESS = "81.2.69.160";  // in the GeoIP database's ranges: GB

// gecko-server with its SQLite event store, trusting the loopback proxy below.
class LocalServer {
public:
    // Returns only once the server answers its health request, so a test can send at once. Port 0
    // lets the system pick a free port; a restart passes the earlier port to come back at the same
    // place.
    LocalServer(const std::filesystem::path& db, const server::CountryLookup* countries, int port = 0) {
        std::string error;
        // An ASSERT macro returns from the function it is in, which a constructor does not allow,
        // so a failed open is reported with EXPECT.
        events = server::SqliteEventStore::Open(db.string(), error);
        EXPECT_TRUE(events) << error;
        server::ServerSettings s;
        s.appKey = APP_KEY;
        s.secret = "collector-run-secret-0123456789abcdef012345";
        s.threads = 4;
        s.events = events.get();
        s.countries = countries;
        // The proxy connects from loopback. Listing that address is what lets its X-Forwarded-For
        // header decide the player's country.
        s.trustedProxies = {"127.0.0.1"};
        http = std::make_unique<server::GameServer>(boards, s);
        m_port = http->Bind("127.0.0.1", port);
        thread = std::thread([this] { http->Serve(); });
        httplib::Client c("127.0.0.1", m_port);
        while (!c.Get("/v1/health")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The thread must be joined before the members go: destroying a std::thread that is still
    // joinable ends the program.
    ~LocalServer() {
        http->Stop();
        thread.join();
    }
    int Port() const { return m_port; }
    // Asks the server directly, not through the proxy. A failed request gives a null JSON value
    // instead of an exception.
    json Stats() {
        httplib::Client c("127.0.0.1", m_port);
        auto r = c.Get("/v1/stats");
        return r && r->status == 200 ? json::parse(r->body) : json();
    }

    // The server works on the board store and the event store without owning them. Both are
    // declared before it, so they are destroyed after it.
    board::MemoryBoardStore boards;
    std::unique_ptr<server::SqliteEventStore> events;
    std::unique_ptr<server::GameServer> http;
    std::thread thread;

private:
    int m_port = -1;
};

// What stands in front of the server in production: it passes requests on and appends the
// address it was reached from (here, the player's public one) to X-Forwarded-For.
class ForwardingProxy {
public:
    // The upstream port is fixed here, so a restarted server has to return on the same one. Only
    // the two routes below are passed on.
    explicit ForwardingProxy(int upstream) : m_upstream(upstream) {
        auto pass = [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client up("127.0.0.1", m_upstream);
            httplib::Headers h{{"X-Forwarded-For", PLAYER_ADDRESS}};
            auto r = req.method == "GET" ? up.Get(req.path.c_str(), h)
                                         : up.Post(req.path.c_str(), h, req.body, "application/json");
            // A server that cannot be reached becomes a 502, which the test later uses to tell an
            // outage from a refusal.
            res.status = r ? r->status : 502;
            if (r) res.set_content(r->body, "application/json");
            // Handlers run on the HTTP library's worker threads while the test thread may read the
            // list, so both sides take the lock.
            std::lock_guard lock(m_mutex);
            if (req.method == "POST") m_statuses.push_back(res.status);
        };
        m_server.Get("/json", pass);
        m_server.Post("/v1/events", pass);
        // Binding before the thread starts means the port is already known when Url() is built.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ForwardingProxy() {
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Returns a copy made under the lock, as requests may still be adding to the list.
    std::vector<int> Statuses() {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }

private:
    int m_upstream;
    int m_port = -1;
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<int> m_statuses;
};

std::vector<json> LoggedEvents(const std::filesystem::path& dataDir) {
    std::vector<json> out;
    std::ifstream in(dataDir / "analytics" / EventPipeline::kLogFileName);
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
}

// Reads the database file over its own connection, so the result does not depend on what the
// server reports. If the query cannot be prepared, the loop ends at once and the set stays empty.
std::set<std::string> StoredIds(const std::filesystem::path& db) {
    std::set<std::string> ids;
    sqlite3* h = nullptr;
    sqlite3_open(db.string().c_str(), &h);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT id FROM events", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) ids.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return ids;
}

}  // namespace

// Events go from the game through the proxy to the server and its database. The server is stopped
// partway and started again on the same file, then a second launch sends what the first wrote
// while quitting. At the end the ids in the log and in the database are compared both ways.
TEST(CollectorRun, TheServerStoresEveryEventOfAStoryRunOnceThroughARestart) {
    TempDir data;
    const std::filesystem::path db = data.Path() / "server.db";
    std::string error;
    // Both server instances borrow this look-up, so it is declared before them and outlives them.
    auto countries = server::CountryLookup::Open(server::CountryLookup::DEFAULT_V4, "", error);
    ASSERT_TRUE(countries) << error << " (scripts/setup.sh installs geoip-database)";
    WriteFile(data.Path() / "taps.json", UnevenFixtureTaps());
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.seed = 20261224;
    // The fixture story, with the shipped manager asset given the server's key, as a studio's build has it.
    const std::filesystem::path content = data.Path() / "content";
    std::filesystem::copy(std::filesystem::path(GECKO_TEST_FIXTURES) / "story", content,
                          std::filesystem::copy_options::recursive);
    // The asset starts from the shipped one and only its key changes, so the game runs with the
    // usual analytics settings.
    json asset = json::parse(ReadFile(Resources::DefaultRoot() / "Config" / "AnalyticsManager.json"));
    asset["m_appKey"] = APP_KEY;
    WriteFile(content / "Config" / "AnalyticsManager.json", asset.dump(2));
    o.resources = content.string();
    o.dataDir = (data.Path() / "game").string();
    o.script = (data.Path() / "taps.json").string();
    o.prefs.push_back({"REMAINING_LIFE", 0});
    o.prefs.push_back(EndlessNoticeOfStageOneSeen());
    // Held by pointer so that the server can be destroyed and replaced while the game and the
    // proxy live on.
    auto server = std::make_unique<LocalServer>(db, countries.get());
    const int port = server->Port();
    ForwardingProxy proxy(port);
    o.analyticsUrl = proxy.Url();
    {
        GameApp app(o);
        ASSERT_TRUE(app.Boot());
        AnalyticsManager* analytics = app.Registry()->m_analyticsManager;
        const int frames = RunUntilCountryKnown(app);
        ASSERT_EQ(analytics->m_countryCode, "GB") << "the server's GeoIP answer, through the trusted proxy";
        ASSERT_TRUE(app.Analytics()->Collector()->WaitUntilIdle(std::chrono::seconds(10)));
        server.reset();  // the server goes down in the middle of the run
        // Together with the frames spent waiting for the country this makes 1800, and the rest of
        // the story plays with no server behind the proxy.
        app.RunFrames(1800 - frames);
        // The same database lets the new server keep the events stored before the outage, and the
        // same port is where the proxy still forwards to.
        server = std::make_unique<LocalServer>(db, countries.get(), port);
        app.RunFrames(60);
        ASSERT_TRUE(app.Analytics()->Collector()->WaitUntilIdle(std::chrono::seconds(20)));
        app.Shutdown();
    }
    const std::vector<int> statuses = proxy.Statuses();
    // 200 is an accepted batch and 502 comes from the proxy during the outage. Any other status
    // would be the server turning a batch down.
    for (int status : statuses) EXPECT_TRUE(status == 200 || status == 502) << "the server refused a batch: " << status;
    EXPECT_GT(std::count(statuses.begin(), statuses.end(), 502), 0) << "batches were sent while the server was down";
    // What was written as the game quit waits in the spool: the next launch sends it.
    {
        // Copies the options, data directory included, so this launch finds the first one's spool.
        // Without the story and the taps it adds few events of its own.
        AppOptions again = o;
        again.script.clear();
        again.story = false;
        GameApp app(again);
        ASSERT_TRUE(app.Boot());
        app.RunFrames(30);
        ASSERT_TRUE(app.Analytics()->Collector()->WaitUntilIdle(std::chrono::seconds(20)));
        app.Shutdown();
    }
    // Holds the events of both launches, since they write to the same log.
    const std::vector<json> logged = LoggedEvents(o.dataDir);
    ASSERT_GT(logged.size(), 10u);
    const std::set<std::string> stored = StoredIds(db);
    std::set<std::string> loggedIds;
    for (const json& e : logged) loggedIds.insert(e["id"].get<std::string>());
    size_t missing = 0;
    for (const json& e : logged)
        if (!stored.count(e["id"].get<std::string>())) {
            ++missing;
            EXPECT_EQ(e["kind"], "SESSION") << "only the last launch's quit event may still wait: " << e.dump();
        }
    // One event may be outstanding: the SESSION the second launch writes as it quits, after its
    // last send.
    EXPECT_LE(missing, 1u);
    for (const std::string& id : stored) EXPECT_TRUE(loggedIds.count(id)) << "nothing the game did not log";
    const json stats = server->Stats();
    // Counts are summed because a name may appear in more than one row. The two totals must match,
    // as INIT and CLIENT_INIT are logged in pairs.
    int64_t init = 0, clientInit = 0;
    for (const json& c : stats["counts"]) {
        if (c["name"] == "init") init += c["count"].get<int64_t>();
        if (c["name"] == "client_init") clientInit += c["count"].get<int64_t>();
    }
    EXPECT_GE(init, 1);
    EXPECT_EQ(init, clientInit);
    ASSERT_FALSE(stats["reached"].empty()) << stats;
    // The first entry is stage 1, level 1, reached by one player even though the game was launched
    // twice.
    EXPECT_EQ(stats["reached"][0], (json{{"stage", 1}, {"level", 1}, {"players", 1}}));
}

// One event the server will never take (a date that does not exist) costs only itself: the
// others of its batch are stored, it alone leaves the spool, logged with the server's reason.
TEST(CollectorRun, AnEventTheServerRefusesIsDroppedAloneWithItsReason) {
    TempDir dir;
    // No country look-up is needed here, as the test only sends events.
    LocalServer server(dir.Path() / "boards.db", nullptr);
    EventCollector::Config c;
    c.url = "http://127.0.0.1:" + std::to_string(server.Port());
    c.appKey = APP_KEY;
    c.spoolFile = dir.Path() / "spool.jsonl";
    EventCollector collector(c);
    // Created before the collector starts, so the refusal cannot be logged unseen.
    LogCapture log;
    std::string badId;
    // The bad event is the third of four, so good ones stand on both sides of it and the client
    // must carry on past it.
    for (int i = 0; i < 4; ++i) {
        EventRecord r;
        r.id = NewUuid();
        r.time = i == 2 ? "2026-02-31T10:00:00.000Z" : UtcTimestamp();
        r.session = "session-1";
        r.device = "device-1";
        r.kind = "SESSION";
        r.name = "session";
        r.sink = "analytics";
        r.parameters = {EventParameter::Integer("session_length", 5), EventParameter::Double("wallet_coin", 10.0)};
        if (i == 2) badId = r.id;
        // All four are queued before Start, so the bad event is already waiting among the good
        // ones when sending begins.
        collector.Enqueue(ToJsonLine(r));
    }
    collector.Start();
    ASSERT_TRUE(collector.WaitUntilIdle(std::chrono::seconds(10)));
    // The three counters account for all four events: 3 delivered, 1 dropped and none left to
    // retry.
    EXPECT_EQ(collector.Delivered(), 3u);
    EXPECT_EQ(collector.Dropped(), 1u);
    EXPECT_EQ(collector.Pending(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The event collector refused event " + badId + ": event " + badId +
                                                  ": \"time\" must be a real UTC time"));
    json stats = server.Stats();
    // The server's own count confirms the client's: the three good events were stored and the
    // refused one was not.
    int64_t stored = 0;
    for (const auto& n : stats["counts"]) stored += n["count"].get<int64_t>();
    EXPECT_EQ(stored, 3);
}
