#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gecko {

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    int frames = -1;                 // -1: until the game quits (headless: a default length)
    float frameTime = 1.f / 60.f;    // seconds per headless frame
    std::string resources;           // content root; empty = the built-in data folder
    std::string dataDir;             // preference store and save file; empty = the user's data folder
    std::optional<uint64_t> seed;    // random seed; headless runs default to a fixed one
    bool story = false;              // start in the play scene instead of the menu
    std::string script;              // headless taps to replay
    bool autoplay = false;           // let the bot play
    std::string dumpState;           // write the state here at exit
    std::string screenshot;          // render the last frame to this PNG
};

// Parses argv. Returns the exit code to stop with when parsing ends the run (--help, errors).
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out);

}  // namespace gecko
