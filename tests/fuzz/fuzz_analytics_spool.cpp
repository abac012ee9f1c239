// The analytics spool a killed run leaves behind: every line kept is a whole event.
#include "FuzzSupport.h"

#include <sstream>

#include "platform/analytics/AnalyticsRecord.h"
#include "platform/analytics/EventCollector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    std::istringstream in{std::string(fuzz::Text(data, size))};
    int skipped = 0;
    for (const std::string& line : EventCollector::ReadSpool(in, "spool.jsonl", &skipped))
        if (line.empty() || line.find('\n') != std::string::npos || !ParseJsonLine(line))
            fuzz::Fail("spool kept a line that is no event", line);
    if (skipped < 0) fuzz::Fail("negative skip count", "");
    return 0;
}
