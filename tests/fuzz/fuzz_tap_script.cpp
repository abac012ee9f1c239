// Tap scripts (--script FILE): read from a file, as the game does.
#include "FuzzSupport.h"

#include <unistd.h>

#include <cmath>
#include <fstream>

#include "platform/input/Input.h"

namespace {
// The process id keeps fuzzing processes that run side by side from overwriting each other's
// input.
const std::string g_file = "/tmp/gecko-fuzz-taps-" + std::to_string(::getpid()) + ".json";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    {
        // The enclosing scope closes the stream, so all bytes are flushed before LoadTapScript
        // opens the file. Truncating removes the tail of a longer earlier input.
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<ScriptedTap> taps;
    LoadTapScript(g_file, taps);
    for (const ScriptedTap& t : taps)
        if (t.frame < 0 || t.frame > 2147483647 || !std::isfinite(t.x) || !std::isfinite(t.y))
            fuzz::Fail("a tap outside what the game can play was kept", std::to_string(t.frame));
    return 0;
}
