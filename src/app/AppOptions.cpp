#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

namespace gecko {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Gecko Run: hop the gecko across the forest. Tap (click) the left or right half of the screen."};
    app.add_flag("--headless", o.headless, "Run without a window or sound, with a fixed frame time");
    app.add_option("--frames", o.frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-time", o.frameTime, "Seconds per headless frame (default 1/60)")->check(CLI::PositiveNumber);
    app.add_option("--resources", o.resources, "Read the game content from DIR instead of the built-in data folder");
    app.add_option("--data-dir", o.dataDir, "Keep the preference store and the save file in DIR");
    uint64_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random source");
    app.add_flag("--story", o.story, "Start the story directly in the play scene");
    app.add_option("--script", o.script, "JSON file of taps [{\"frame\":F,\"x\":X,\"y\":Y}] to replay");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_option("--dump-state", o.dumpState, "Write the game state as JSON to FILE at exit");
    app.add_option("--screenshot", o.screenshot, "Render the last frame to a PNG FILE at the reference resolution");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (seedOpt->count() > 0) o.seed = seed;
    return std::nullopt;
}

}  // namespace gecko
