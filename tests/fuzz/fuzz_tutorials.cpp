// The tutorial table (Config/TutoPopupManager.json).
#include "FuzzSupport.h"
#include "engagement/TutoPopupManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    TutoPopupManager t = fuzz::ReadAndRoundTrip<TutoPopupManager>(fuzz::Text(data, size), "Config/TutoPopupManager.json");
    // The check below holds only after this call: the table as read may still contain tutorials
    // without a description.
    t.DropMalformed("Config/TutoPopupManager.json");
    for (const TutoContent& c : t.m_tutoContents)
        if (c.description.empty()) fuzz::Fail("a tutorial kept with no text", c.name);
    return 0;
}
