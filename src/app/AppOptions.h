#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/ui/SafeArea.h"

namespace gecko {

// A preference set from the command line before start-up (--pref KEY=VALUE).
struct PrefSetting {
    std::string key;
    std::variant<int, float, std::string> value;
};

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    int frames = -1;                 // -1: until the game quits (headless: a default length)
    float frameTime = 1.f / 60.f;    // seconds per headless frame
    std::string resources;           // content root; empty = the built-in data folder
    std::string dataDir;             // preference store and save file; empty = the user's data folder
                                     // (a fresh temporary folder for runs without a window)
    std::optional<uint64_t> seed;    // random seed; headless runs default to a fixed one
    bool story = false;              // start in the play scene instead of the menu
    int endless = 0;                 // 1-4: start an endless run of that stage instead of the menu; 0: none
    int endlessDistance = 0;         // stop the endless run once its distance reaches this; 0: at its end
    std::string script;              // headless taps to replay
    bool autoplay = false;           // let the bot play
    bool autoplayUndying = false;    // the bot never dies: endless shields, and it never waits long for a gap
    std::string dumpState;           // write the state here at exit
    bool stateHash = false;          // headless: log the golden run's state hash at the end
    std::string screenshot;          // render the last frame to this PNG
    std::string frameStats;          // write per-frame figures (CSV) here
    std::string audioOut;            // also write the run's mixed sound to this WAV
    std::vector<PrefSetting> prefs;  // in command-line order
    bool editor = false;             // open the level editor (--editor [TEMPLATE])
    std::string editorTemplate;      // the node template it opens first
    std::string leaderboardUrl;      // gecko-server to rank endless runs on; empty: the setting, else this device's board
    std::string language;            // "English" or "French" from --language en|fr; empty: the stored or system one
    std::string analyticsUrl;        // the event collector's base address; empty: the designer setting
    std::optional<PixelSize> screen; // logical screen (--screen WxH); unset: 1080x1920, a window its own shape
    SafeAreaInsets safeArea;         // --safe-area TOP,RIGHT,BOTTOM,LEFT in pixels of the logical screen
    bool checkLayout = false;        // open every screen and report what breaks the layout rules
    std::vector<std::string> layoutRules;  // the rules --check-layout applies; empty: all
};

// Process exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the run could not start, or could not do what it was asked
inline constexpr int kExitBadInput = 2;  // a bad argument or input file

// "KEY=VALUE": an int when VALUE is an integer, a float when it holds a ".", else a string.
// nullopt with a reason in error when the text cannot be a preference.
std::optional<PrefSetting> ParsePrefSetting(const std::string& text, std::string& error);

// Parses argv. Returns the exit code to stop with when parsing ends the run (--help, errors).
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out);

}  // namespace gecko
