#include "FuzzSupport.h"

// Shared by every target.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gecko::fuzz::QuietLog();
    return 0;
}
