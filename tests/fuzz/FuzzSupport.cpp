#include "FuzzSupport.h"

#include "platform/core/Engine.h"

// Shared by every game target. Random draws and preferences are the running engine's, so one
// stays alive for the whole run; it is never torn down, so no static outlives it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gecko::fuzz::QuietLog();
    static gecko::Engine* engine = new gecko::Engine();
    (void)engine;
    return 0;
}
