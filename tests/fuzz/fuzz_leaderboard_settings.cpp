// Where the leaderboard lives (Config/LeaderboardSettings.json).
#include "FuzzSupport.h"
#include "app/LeaderboardSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    LeaderboardSettings s = fuzz::ReadAndRoundTrip<LeaderboardSettings>(fuzz::Text(data, size), "Config/LeaderboardSettings.json");
    fuzz::KeepSafeValuesOnce(s);
    if (!s.m_serverUrl.empty() && s.m_serverUrl.rfind("http", 0) != 0 && s.m_serverUrl.rfind("HTTP", 0) != 0 &&
        s.m_serverUrl.find("://") > 5)
        fuzz::Fail("a server address kept that is no web address", s.m_serverUrl);
    return 0;
}
