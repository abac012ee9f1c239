#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/leaderboard/LeaderboardService.h"

// A board reply from a server: rows whose numbers do not fit the game's int are refused and
// logged (a cast would show them as negative and rank them first); a row of the wrong shape
// makes the whole reply unreadable.
TEST(LeaderboardReply, RowsOutsideTheGamesNumbersAreRefused) {
    using namespace gecko;
    struct Case {
        const char* name;
        const char* body;
        bool readable;
        size_t rows;
    };
    const Case cases[] = {
        {"plain rows", R"({"entries":[{"position":0,"player_id":"a","value":42},{"position":1,"player_id":"b","value":7}]})", true, 2},
        {"value past int", R"({"entries":[{"position":0,"player_id":"a","value":9223372036854775807},{"position":1,"player_id":"b","value":7}]})", true, 1},
        {"value past int64", R"({"entries":[{"position":0,"player_id":"a","value":18446744073709551615}]})", true, 0},
        {"negative value", R"({"entries":[{"position":0,"player_id":"a","value":-1}]})", true, 0},
        {"negative position", R"({"entries":[{"position":-3,"player_id":"a","value":1}]})", true, 0},
        {"value as text", R"({"entries":[{"position":0,"player_id":"a","value":"12"}]})", false, 0},
        {"fractional value", R"({"entries":[{"position":0,"player_id":"a","value":1.5}]})", false, 0},
        {"no entries", R"({"rows":[]})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::vector<LeaderboardEntry> rows;
        EXPECT_EQ(ParseLeaderboardEntries(c.body, rows), c.readable);
        if (!c.readable) continue;
        EXPECT_EQ(rows.size(), c.rows);
        for (const LeaderboardEntry& r : rows) EXPECT_GE(r.value, 0);
        EXPECT_EQ(log.Count("The leaderboard server: refused the row of player"), c.name == std::string("plain rows") ? 0 : 1);
    }
}

// A login answer of the wrong shape is a failed login, not an exception on the worker.
TEST(LeaderboardReply, ALoginReplyOfTheWrongShapeIsRefused) {
    using namespace gecko;
    LeaderboardSession s;
    EXPECT_TRUE(ParseSessionReply(R"({"session":"s1","refresh":"r1","player_id":"p1"})", s, true));
    EXPECT_EQ(s.session + s.refresh + s.playerId, "s1r1p1");
    EXPECT_TRUE(ParseSessionReply(R"({"session":"s2"})", s, false)) << "a refresh answer names no player";
    for (const char* bad : {R"({"session":5,"player_id":"p"})", R"({"session":"s","player_id":["p"]})",
                            R"({"session":"s","refresh":null,"player_id":"p"})", R"({"player_id":"p"})", "[]", "not json"})
        EXPECT_FALSE(ParseSessionReply(bad, s, true)) << bad;
}
