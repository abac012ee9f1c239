// A gecko-server board reply as the client reads it: every row kept fits the game's numbers.
#include "FuzzSupport.h"
#include "platform/leaderboard/LeaderboardService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    std::vector<LeaderboardEntry> rows;
    ParseLeaderboardEntries(std::string(fuzz::Text(data, size)), rows);
    for (const LeaderboardEntry& r : rows)
        if (r.position < 0 || r.value < 0) fuzz::Fail("a row with a negative position or value", r.playerId);
    return 0;
}
