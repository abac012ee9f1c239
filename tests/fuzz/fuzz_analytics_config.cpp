// The analytics settings (Config/AnalyticsManager.json).
#include "FuzzSupport.h"
#include "services/AnalyticsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    // The settings text is the raw fuzzer input; the path is only passed along beside it.
    fuzz::ReadAndRoundTrip<AnalyticsManager>(fuzz::Text(data, size), "Config/AnalyticsManager.json");
    return 0;
}
