// A gecko-server reply as the client reads it: a board, whose kept rows fit the game's numbers,
// and a login or refresh answer.
#include "FuzzSupport.h"
#include "platform/leaderboard/LeaderboardService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    std::vector<LeaderboardEntry> rows;
    const std::string body(fuzz::Text(data, size));
    LeaderboardSession s;
    for (bool login : {true, false})
        if (ParseSessionReply(body, s, login) && s.session.empty() && body.find("\"session\"") == std::string::npos)
            fuzz::Fail("a session read from a reply that names none", body);
    ParseLeaderboardEntries(body, rows);
    for (const LeaderboardEntry& r : rows)
        if (r.position < 0 || r.value < 0) fuzz::Fail("a row with a negative position or value", r.playerId);
    return 0;
}
