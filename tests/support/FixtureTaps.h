#pragma once

#include <string>

namespace gecko::test {

// Sixty taps at uneven gaps on both sides of the screen: on the fixture story they finish every
// stage and take one hit on the way (two with no shield left: the run ends on stage 2).
inline std::string UnevenFixtureTaps() {
    std::string script = "[";
    for (int i = 0; i < 60; ++i)
        script += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(40 + i * 23 + (i % 4) * 7) +
                  R"(, "x": )" + (i % 3 == 1 ? "220" : "860") + R"(, "y": 1100})";
    return script + "]";
}

}  // namespace gecko::test
