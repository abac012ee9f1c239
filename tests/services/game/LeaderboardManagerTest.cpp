/*
 * Runs LeaderboardManager against a scripted service and checks the rows, stored bests and log
 * lines that result. Board builds the environment, lets the test write the boards, hands the
 * service to the manager and steps the first frames, in which login and the first reads take
 * place. The service posts its answers to the engine instead of calling back directly, so a test
 * has to run frames after a request before it looks at the result.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/leaderboard/LeaderboardService.h"

#include <map>
#include <string>
#include <vector>

#include "endless/EndlessModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "services/LeaderboardManager.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
namespace {

// The id the login gives out. Rows carrying it are the ones expected to read "YOU".
const std::string kMe = "me0123456789";

// A board service whose boards the test writes; answers come on the next frame, like a real one.
class ScriptedService : public LeaderboardService {
public:
    explicit ScriptedService(Engine& engine) : m_engine(engine) {}
    std::map<std::string, std::vector<LeaderboardEntry>> top, around;  // best first
    // silentReads drops a read without calling either callback, which is different from a read
    // that fails.
    bool loginFails = false, silentReads = false, reachable = true;
    std::vector<StatisticUpdate> sent;

    // The callbacks are captured by value because the posted work runs after this call has
    // returned. The id is set before ok, so code called from there already finds the client logged
    // in.
    void LoginWithCustomId(const std::string&, bool, Done ok, Failed error) override {
        m_engine.Post([this, ok, error] {
            if (loginFails) return error("login refused");
            m_id = kMe;
            ok();
        });
    }
    bool IsClientLoggedIn() const override { return !m_id.empty(); }
    const std::string& PlayerId() const override { return m_id; }
    // The updates are recorded before the answer is posted, so they can be read even when no frame
    // has run since.
    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& u, Done ok, Failed) override {
        sent.insert(sent.end(), u.begin(), u.end());
        Answer(ok);
    }
    // The start position is left out: every read begins at the best row.
    void GetLeaderboard(const std::string& name, int, int max, Entries ok, Failed error) override {
        Read(top, name, max, ok, error);
    }
    void GetLeaderboardAroundPlayer(const std::string& name, int max, Entries ok, Failed error) override {
        Read(around, name, max, ok, error);
    }
    bool NetworkReachable() const override { return reachable; }
    int PendingRequests() const override { return 0; }
    const char* Kind() const override { return "scripted"; }

private:
    void Answer(std::function<void()> f) { m_engine.Post(std::move(f)); }
    // An empty name is answered with an error, an unknown board with an empty list. Otherwise the
    // first max rows are returned even for a read around the player: max 1 on rows of 120, 80 and
    // 60 gives the 120, whoever owns it.
    void Read(const std::map<std::string, std::vector<LeaderboardEntry>>& boards, const std::string& name, int max,
              const Entries& ok, const Failed& error) {
        if (silentReads) return;
        if (name.empty()) return Answer([error] { error("no such board"); });
        std::vector<LeaderboardEntry> rows;
        if (auto it = boards.find(name); it != boards.end())
            rows.assign(it->second.begin(), it->second.begin() + std::min<size_t>(max, it->second.size()));
        // The rows are copied into the answer, as the local list is gone when it runs.
        Answer([ok, rows] { ok(rows); });
    }
    Engine& m_engine;
    std::string m_id;
};

struct Board {
    test::GameTestEnv env;
    ScriptedService* service = nullptr;
    LeaderboardManager* lm = nullptr;
    GameObject* content = nullptr;

    // The script runs before the manager gets the service and before the first frame, so boards
    // and failures are already set when login happens. Anything changed after construction affects
    // later requests only.
    explicit Board(std::function<void(ScriptedService&)> script = {}) {
        Engine& e = env.engine;
        e.BeginConstruction();
        content = &UISystem::CreateElement(e, "Rows", nullptr);
        lm = &e.CreateObject("LeaderboardManager").AddComponent<LeaderboardManager>();
        auto s = std::make_unique<ScriptedService>(e);
        // Ownership moves to the manager below. This plain pointer stays usable as long as the
        // manager keeps the service.
        service = s.get();
        if (script) script(*s);
        lm->m_service = std::move(s);
        lm->m_distanceIcon = "distance_icon";
        lm->m_scoreIcon = "score_icon";
        lm->m_leaderboardContent = content->GetComponent<RectTransform>();
        // The order in which the labels are created matters: Rows and RowLabel address them by
        // index, 0 for rank, 1 for name and 2 for value.
        lm->m_leaderboardItemTemplate = {"Row", [](GameObject& row) {
                                             Engine& en = Engine::Current();
                                             UISystem::CreateElement(en, "Icon", &row.transform()).AddComponent<Image>();
                                             for (const char* n : {"Rank", "Name", "Value"})
                                                 UISystem::CreateElement(en, n, &row.transform()).AddComponent<Label>();
                                         }};
        e.EndConstruction();
        // Time for the login answer and for the reads that follow it, each of which comes back
        // through a posted call.
        env.Frames(3);
    }
    // The rows on show: the labels' texts, and whether each row is in the player's colour.
    std::vector<std::vector<std::string>> Rows() const {
        std::vector<std::vector<std::string>> out;
        for (Transform* t : content->transform().Children()) {
            // A destroyed row can still be listed as a child, and counting it would mix the old
            // list with the new one.
            if (t->gameObject().IsDestroyed()) continue;
            std::vector<std::string> r;
            for (Label* l : t->gameObject().GetComponentsInChildren<Label>(true)) r.push_back(l->Text());
            out.push_back(r);
        }
        return out;
    }
    Label* RowLabel(size_t row, size_t label) const {
        std::vector<Transform*> live;
        for (Transform* t : content->transform().Children())
            if (!t->gameObject().IsDestroyed()) live.push_back(t);
        // at() throws for a row or label that is not there, so a wrong index fails the test
        // instead of reading past the end.
        return live.at(row)->gameObject().GetComponentsInChildren<Label>(true).at(label);
    }
};

// Numbers the rows upwards from first, counting from zero like the service: with first 4, two rows
// get positions 4 and 5, shown as ranks 5 and 6.
std::vector<LeaderboardEntry> Entries(std::vector<std::pair<std::string, int>> rows, int first = 0) {
    std::vector<LeaderboardEntry> out;
    for (auto& [id, v] : rows) out.push_back({first++, id, "", v});
    return out;
}

TEST(LeaderboardManager, StartUpKeepsTheDistancesAroundThePlayerAscendingForTheMeter) {
    Board b([](ScriptedService& s) {
        s.top["Distance Leaderboard"] = Entries({{"abcdefgh", 120}, {kMe, 80}, {"zz", 60}});
        s.around["Distance Leaderboard"] = Entries({{"abcdefgh", 120}, {kMe, 80}, {"zz", 60}});
    });
    EXPECT_TRUE(b.lm->IsLoggin());
    EXPECT_TRUE(b.lm->IsLeaderboardLoaded());
    // The board comes best first, and the manager must turn it round for the search below.
    EXPECT_EQ(b.lm->m_leaderboardDistances, (std::vector<int>{60, 80, 120}));
    // The smallest distance above the one given: 70 gives 80. Nothing lies above 120, and 0 says
    // so.
    EXPECT_EQ(b.lm->GetNextBestDistance(70), 80);
    EXPECT_EQ(b.lm->GetNextBestDistance(120), 0);
    EXPECT_EQ(PreferenceStore::Current().GetInt(EndlessModeManager::WORLD_BEST_DISTANCE_KEY), 120);
    // Around the player with at most one row: the best of the list it gets back.
    EXPECT_EQ(PreferenceStore::Current().GetInt(EndlessModeManager::YOUR_BEST_DISTANCE_KEY), 120);
}

// The game waits for the board to be loaded, so both an empty answer and no answer at all have to
// end that wait.
TEST(LeaderboardManager, AnEmptyOrSilentBoardDoesNotHoldTheGameForGood) {
    {
        Board empty;
        EXPECT_TRUE(empty.lm->IsLeaderboardLoaded()) << "an empty board is an answer";
        EXPECT_FALSE(empty.lm->IsGetWorldBestDistanceDone());
    }

    // Logged in, and the board never answers: the wait ends on its own and the run may start.
    Board silent([](ScriptedService& s) { s.silentReads = true; });
    ASSERT_TRUE(silent.lm->IsLoggin());
    // One second is still within the wait. The frames after it cover the full limit at 60 a
    // second, on top of those already run, so the limit has surely passed.
    silent.env.Frames(60);
    EXPECT_FALSE(silent.lm->IsLeaderboardLoaded());
    silent.env.Frames(static_cast<int>(LeaderboardManager::kLoadedWaitSeconds * 60));
    EXPECT_TRUE(silent.lm->IsLeaderboardLoaded());
}

TEST(LeaderboardManager, RowsShowRankNameAndValueAndThePlayerInTheirColour) {
    Board b([](ScriptedService& s) {
        s.around["Score Leaderboard"] = Entries({{"abcdefghij", 900}, {kMe, 700}}, 4);
    });
    // Index 1 selects the score board, index 0 the distance board.
    b.lm->GetLeaderAroundPlayer(1);
    b.env.Frames(2);
    ASSERT_EQ(b.Rows(), (std::vector<std::vector<std::string>>{{"5.", "Player_abcdef", "900"}, {"6.", "YOU", "700"}}));
    // Comparing the red part is enough to tell the player's colour from that of the other rows.
    const Color gold = LeaderboardManager::kPlayerColor;
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(b.RowLabel(1, k)->color.r, gold.r);
        EXPECT_NE(b.RowLabel(0, k)->color.r, gold.r);
    }
    EXPECT_EQ(b.RowLabel(1, 1)->fontSize, 50);
    // The player's own row is also kept as text, with the rank as "6" and not "6." as on the list.
    EXPECT_EQ(b.lm->m_playerInfos, (std::array<std::string, 3>{"6", "YOU", "700"}));
}

// Eight rivals hold positions 0 to 7 with values 100 down to 93. The player is at position 8,
// behind them all, so the last row must show rank 9.
TEST(LeaderboardManager, ATopListWithoutThePlayerEndsOnTheirOwnStanding) {
    Board b([](ScriptedService& s) {
        std::vector<std::pair<std::string, int>> others;
        for (int i = 0; i < 8; ++i) others.push_back({"rival" + std::to_string(i) + "xx", 100 - i});
        s.top["Distance Leaderboard"] = Entries(others);
        s.around["Distance Leaderboard"] = Entries({{"rival7xx", 93}, {kMe, 40}}, 7);
    });
    // Has to come before the top list: this read supplies the player's standing, which the
    // scripted top list does not contain.
    b.lm->GetLeaderAroundPlayer(0);
    b.env.Frames(2);
    b.lm->GetTopLeaderboard();
    b.env.Frames(2);
    auto rows = b.Rows();
    // The player's row takes the last of the eight places, so not all eight rivals can be on show.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1.", "Player_rival0", "100"}));
    EXPECT_EQ(rows[7], (std::vector<std::string>{"9", "YOU", "40"}));
    EXPECT_EQ(b.RowLabel(7, 0)->color.r, LeaderboardManager::kPlayerColor.r);
}

TEST(LeaderboardManager, AnUnknownBoardIndexAsksForNoBoardAndKeepsTheRows) {
    Board b([](ScriptedService& s) { s.around["Distance Leaderboard"] = Entries({{kMe, 12}}); });
    b.lm->GetLeaderAroundPlayer(0);
    b.env.Frames(2);
    LogCapture log;
    // No board has index 2. The name becomes empty, the service refuses it, and the row from the
    // read before must survive the failure.
    b.lm->GetLeaderAroundPlayer(2);
    b.env.Frames(2);
    EXPECT_EQ(b.lm->leaderboardName, "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error getting leaderboard"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no such board"));
    EXPECT_EQ(b.Rows().size(), 1u);
}

TEST(LeaderboardManager, WithoutNetworkNothingIsSubmitted) {
    Board b;
    // Switched off only after login, so the missing network is the one thing that can stop the two
    // submissions.
    b.service->reachable = false;
    LogCapture log;
    b.lm->SaveScore(500);
    b.lm->SendLeaderboard(12);
    EXPECT_EQ(log.Count("No internet connection"), 2);
    EXPECT_TRUE(b.service->sent.empty());

    b.service->reachable = true;
    b.lm->SaveScore(500);
    b.env.Frames(2);
    // Only the score sent after the network came back. The two refused earlier are not sent late.
    ASSERT_EQ(b.service->sent.size(), 1u);
    EXPECT_EQ(b.service->sent[0].statisticName, "Score Leaderboard");
    EXPECT_TRUE(log.Contains("Successfully submitted score"));
}

TEST(LeaderboardManager, AFailedLoginIsLoggedAndTheRunsGoOnUnranked) {
    // Created before the board, because the login fails while the board is being constructed.
    LogCapture log;
    Board b([](ScriptedService& s) { s.loginFails = true; });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error while logging in/creating account!"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "login refused"));
    EXPECT_FALSE(b.lm->IsLoggin());
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    ASSERT_NE(em, nullptr);
    // Shows that the endless mode does hold this manager, so the empty list below is due to the
    // failed login and not to a missing link.
    EXPECT_EQ(em->m_leaderboard, b.lm);
    em->UpdateDistanceLeaderboard();
    EXPECT_TRUE(b.service->sent.empty()) << "distances go only to a logged-in board";
}

}  // namespace
}  // namespace gecko
