#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

class GameApp;

// One thing on screen that breaks a layout rule.
struct LayoutFinding {
    std::string rule;     // "safe-area", "card", "overlap", "target-size", "text-fit", "contrast"
    std::string screen;   // the canvas it belongs to ("PauseOverlay")
    std::string element;  // its path under the screen ("Panel/Content/ResumeButton")
    std::string detail;   // what is wrong, with the figures
};

namespace LayoutRules {
inline constexpr const char* kSafeArea = "safe-area";      // a reachable control outside the safe area
inline constexpr const char* kCard = "card";               // a reachable control outside its card (panel)
inline constexpr const char* kOverlap = "overlap";         // two reachable controls overlap
inline constexpr const char* kTargetSize = "target-size";  // a control's smaller side under 48 dp
inline constexpr const char* kTextFit = "text-fit";        // text out of its box, cut, or under the size floor
inline constexpr const char* kContrast = "contrast";       // text under 4.5:1 against what is drawn behind it
const std::vector<std::string>& All();
}  // namespace LayoutRules

// 48 dp and the smallest text, in pixels of a screen 1080 wide (scaled with the screen's width).
inline constexpr float kMinTargetPixels = 126.f;
inline constexpr float kMinTextPixels = 28.f;
inline constexpr double kMinContrast = 4.5;

// Checks the UI on screen now. `measure` sizes text (a device with the real font; the null
// device estimates). `background`, when given, is the frame drawn without its text (RGBA rows
// from the top, screen-sized) that the contrast rule reads; without it the rule is skipped.
std::vector<LayoutFinding> CheckLayoutNow(Engine& engine, const std::set<std::string>& rules, RenderDevice& measure,
                                          const std::vector<std::uint8_t>* background);

// gecko --check-layout: opens every screen the game has and reports the findings on stdout;
// the exit code (0 all pass, 1 findings or a screen that could not be opened, 2 a bad rule).
int RunLayoutCheck(GameApp& app);

}  // namespace gecko
