/*
 * Turns the command line into an AppOptions. CLI11 writes most options straight into the fields;
 * those that need converting or their own error text land in local variables first and are worked
 * out after the parse. Preferences then pass one by one through ParsePrefSetting, which picks the
 * type from the look of the value. A returned exit code means stop, nullopt means carry on with
 * the filled options.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <CLI/CLI.hpp>

namespace gecko {

namespace {

// One optional sign followed by digits only. The size of the number is not looked at, so a far too
// long one still counts as an integer and the caller can refuse it instead of keeping it as text.
bool IsIntegerText(std::string_view s) {
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    // Catches both an empty text and a lone sign, so "-" ends up as a string value.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Splits at the first "=", so "A=b=c" gives key "A" and value "b=c". "A=" is accepted and stores
// an empty string. The error text is written only when nullopt is returned.
std::optional<PrefSetting> ParsePrefSetting(const std::string& text, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        error = "expected KEY=VALUE";
        return std::nullopt;
    }
    if (eq == 0) {
        error = "the key is empty";
        return std::nullopt;
    }
    PrefSetting p;
    p.key = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    if (IsIntegerText(value)) {
        std::string_view digits = value;
        // from_chars reads a leading minus but not a plus, so without this step "+7" would be
        // refused.
        if (digits.front() == '+') digits.remove_prefix(1);
        long long v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // Overflow of long long shows in ec, while the two comparisons catch numbers that fit
        // there but not in an int. For example, 2147483648 parses without error and is refused for
        // being one above the int maximum.
        if (ec != std::errc() || end != digits.data() + digits.size() || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max()) {
            error = "the integer " + value + " is out of range";
            return std::nullopt;
        }
        p.value = static_cast<int>(v);
        return p;
    }
    // Only a value with a dot is tried as a float: "1.5e3" becomes 1500, while "1e5" stays a
    // string. A dotted value that is not wholly a finite float falls through to the string case,
    // where an oversized integer is an error.
    if (value.find('.') != std::string::npos) {
        float f = 0.f;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), f);
        // "1.2.3" or "v1.0" are texts that happen to hold a dot.
        if (ec == std::errc() && end == value.data() + value.size() && std::isfinite(f)) {
            p.value = f;
            return p;
        }
    }
    p.value = value;
    return p;
}

// Fields are filled as parsing goes on, so when an exit code comes back the options may be half
// set and should not be used.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Gecko Run: hop the gecko across the forest. Tap (click) the left or right half of the screen.\n"
                 "Exit codes: 0 done, 1 the run could not start or failed, 2 a bad argument or input file."};
    app.add_flag("--headless", o.headless,
                 "Run without a window or sound, with a fixed frame time; without --data-dir the progress lives in a "
                 "fresh temporary folder");
    // Since negative numbers are refused, the default of -1 can only mean that the option was left
    // out.
    app.add_option("--frames", o.frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-time", o.frameTime, "Seconds per headless frame (default 1/60)")->check(CLI::PositiveNumber);
    app.add_option("--resources", o.resources, "Read the game content from DIR instead of the built-in data folder")
        ->type_name("DIR");
    app.add_option("--data-dir", o.dataDir, "Keep the preference store and the save file in DIR")->type_name("DIR");
    // The options keep references to these locals, which therefore have to live until app.parse
    // has run.
    uint64_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random source");
    app.add_flag("--story", o.story, "Start the story directly in the play scene");
    std::string endless;
    auto* endlessOpt = app.add_option("--endless", endless, "Start an endless run of STAGE (1-4) directly in the play scene")
                           ->type_name("STAGE");
    app.add_option("--endless-distance", o.endlessDistance,
                   "With --endless: stop once the run's distance reaches N (and log the resident memory at 500 and N)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    // The template may be left out, so a bare --editor leaves it empty. Whether the editor was
    // asked for is read from the option's count after the parse.
    auto* editorOpt = app.add_option("--editor", o.editorTemplate,
                                     "Open the level editor on a node template of Enemies/ (by name; default the "
                                     "first): edit its enemies, Save writes the file back, Revert reloads it")
                          ->expected(0, 1)
                          ->type_name("[TEMPLATE]");
    app.add_option("--script", o.script,
                   "JSON file of taps [{\"frame\":F,\"x\":X,\"y\":Y}] to replay; {\"frame\":F,\"text\":\"2.5\"} types "
                   "text into the focused field, {\"frame\":F,\"key\":\"Return\"} presses a key (Escape, Backspace, "
                   "Delete, Return, Left, Right, Up, Down, Home, End, SelectLeft, SelectRight, SelectAll)")
        ->type_name("FILE");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_flag("--autoplay-undying", o.autoplayUndying,
                 "Let the bot play and never die: a million shields, at most a second's wait for a gap, then a "
                 "power charge (long endless runs)");
    app.add_flag("--state-hash", o.stateHash,
                 "With --headless: log the run's state hash (the golden run's fingerprint) at its end");
    app.add_option("--dump-state", o.dumpState,
                   "Write the game state as JSON to FILE at exit (progress, nodes, and the last frame's scene, "
                   "screens, player, texts and buttons)")
        ->type_name("FILE");
    app.add_option("--screenshot", o.screenshot, "Render the last frame to a PNG FILE at the reference resolution")
        ->type_name("FILE");
    app.add_option("--frame-stats", o.frameStats,
                   "Write one CSV line per frame to FILE: main-thread time, time since the last presented frame, "
                   "whether it was presented, sprites and draw calls")
        ->type_name("FILE");
    std::string language;
    app.add_option("--leaderboard-url", o.leaderboardUrl,
                   "Rank endless runs on the gecko-server at URL (http://HOST:PORT) instead of this device's board")
        ->type_name("URL");
    app.add_option("--language", language, "Play in this language for the run, as the setting would: en or fr")
        ->check(CLI::IsMember({"en", "fr"}));
    std::vector<std::string> prefs;
    app.add_option("--analytics-url", o.analyticsUrl,
                   "Send the analytics events to the collector at URL (POST URL/v1/events), spooling them locally "
                   "while it cannot be reached; its GET URL/json also answers the country look-up")
        ->type_name("URL")
        ->check([](const std::string& url) -> std::string {
            // rfind with position 0 is a starts-with test, and it is case-sensitive. The check
            // answers as CLI11 expects: an empty string accepts the value, any other text is the
            // error message.
            const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
            return web && url.find_first_of(" \t\r\n") == std::string::npos ? "" : "expected an http:// or https:// address";
        });
    app.add_option("--audio-out", o.audioOut,
                   "Write the run's mixed sound (44.1 kHz 16-bit stereo) to a WAV FILE, in step with the frames")
        ->type_name("FILE");
    std::string screen, safeArea, rules;
    app.add_option("--screen", screen,
                   "The screen's logical size WxH in pixels (a window, headless run or screenshot in that shape; "
                   "default 1080x1920, a window its own shape)")
        ->type_name("WxH");
    app.add_option("--safe-area", safeArea,
                   "Insets of the screen a tap cannot use (notch, gesture bar), TOP,RIGHT,BOTTOM,LEFT in pixels of "
                   "the --screen size (a device's own insets are used otherwise)")
        ->type_name("T,R,B,L");
    app.add_flag("--check-layout", o.checkLayout,
                 "Open every screen, overlay, popup, tutorial and cutscene slide headless and report what breaks the "
                 "layout rules (with --screen, --safe-area, --language); exit code 1 when anything fails");
    app.add_option("--rules", rules,
                   "With --check-layout: the rules to apply, comma-separated (safe-area, card, overlap, target-size, "
                   "text-fit, contrast; default all)")
        ->type_name("LIST");
    // A vector option would otherwise go on taking the arguments that follow it; this way each
    // --pref takes exactly one KEY=VALUE.
    app.add_option("--pref", prefs,
                   "Set a preference before start-up, KEY=VALUE (repeatable): an integer, a float when VALUE holds "
                   "a \".\", else a string; e.g. --pref STAGE_INDEX=3")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);
    try {
        // A request for help also leaves the parse as a ParseError; app.exit prints the help for
        // it and returns 0.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // Asked by count, not by value, so that --seed 0 is a real seed and a missing option leaves
    // the seed unset.
    if (seedOpt->count() > 0) o.seed = seed;
    if (o.autoplayUndying) o.autoplay = true;
    if (endlessOpt->count() > 0) {
        // Exactly one character is allowed, so "04" and "12" are refused as well. "3" becomes 3 by
        // subtracting '0' below, and 0 stays free to mean no endless run.
        if (endless.size() != 1 || endless[0] < '1' || endless[0] > '4') {
            std::fprintf(stderr, "gecko: --endless '%s': the endless stage is a number from 1 to 4\n", endless.c_str());
            return kExitBadInput;
        }
        o.endless = endless[0] - '0';
    }
    o.editor = editorOpt->count() > 0;
    // The check runs without a window, on the fixed clock and seed of headless runs.
    if (o.checkLayout) o.headless = true;
    std::string error;
    if (!screen.empty()) {
        o.screen = ParseScreenSize(screen, error);
        if (!o.screen) {
            std::fprintf(stderr, "gecko: --screen '%s': %s\n", screen.c_str(), error.c_str());
            return kExitBadInput;
        }
    }
    // The insets are copied only after they parse, so without the option the defaults of
    // o.safeArea stay.
    if (!safeArea.empty()) {
        std::optional<SafeAreaInsets> insets = ParseSafeArea(safeArea, error);
        if (!insets) {
            std::fprintf(stderr, "gecko: --safe-area '%s': %s\n", safeArea.c_str(), error.c_str());
            return kExitBadInput;
        }
        o.safeArea = *insets;
    }
    // Cuts the list at its commas and skips empty pieces. In "card,,overlap" the pieces start at
    // 0, 5 and 6: "card" is kept, the empty one dropped, and for the last one find gives npos,
    // which min turns into the length 13. The start then becomes 14 and the loop ends. A list of
    // commas alone leaves no rules, which stands for all of them.
    for (size_t start = 0; !rules.empty() && start <= rules.size();) {
        const size_t comma = std::min(rules.find(',', start), rules.size());
        if (comma > start) o.layoutRules.push_back(rules.substr(start, comma - start));
        start = comma + 1;
    }
    // IsMember has let only these two codes through; without the option neither line matches and
    // the language stays empty.
    if (language == "en") o.language = "English";
    if (language == "fr") o.language = "French";
    // Command-line order is kept and a repeated key is added again, not merged. The first bad
    // setting ends the run.
    for (const std::string& text : prefs) {
        std::string error;
        std::optional<PrefSetting> p = ParsePrefSetting(text, error);
        if (!p) {
            std::fprintf(stderr, "gecko: --pref '%s': %s\n", text.c_str(), error.c_str());
            return kExitBadInput;
        }
        o.prefs.push_back(std::move(*p));
    }
    return std::nullopt;
}

}  // namespace gecko
