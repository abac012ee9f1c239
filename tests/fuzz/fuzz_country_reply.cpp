// The geolocation service's reply.
#include "FuzzSupport.h"
#include "services/AnalyticsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The result is dropped: the parse only has to return, whatever the bytes.
    gecko::AnalyticsManager::ParseCountryReply(gecko::fuzz::Text(data, size));
    return 0;
}
