/*
 * Judges the game mostly from outside: a test makes a temporary folder, runs the built executable
 * there through RunGecko, and checks the exit code, the combined output and the files left behind,
 * chiefly the JSON state dump. Two tests stay inside the process: one feeds arguments straight to
 * the option parser, the other boots a GameApp so that it can add UI elements of its own before
 * the state is collected. Where one run has to build on another, the first run's files carry the
 * result over, as a data folder named again or as a tap script worked out from an earlier dump.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/StateDump.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/TestEnv.h"

// The game's command line as testers and designers use it: the real executable, its exit
// codes, its data folder and its state dump.

using namespace gecko;
using namespace gecko::test;

namespace {

struct Result {
    // Exit statuses lie in 0 to 255, so -1 cannot be mistaken for one.
    int code = -1;
    std::string output;  // stdout and stderr
};

// Runs build/gecko with the arguments (and environment assignments in front, "K=V ...").
Result RunGecko(const TempDir& dir, const std::string& args, const std::string& env = "") {
    // Runs in the same folder overwrite this log, so its text is read back before the next run can
    // start.
    const std::filesystem::path log = dir.Path() / "gecko-output.txt";
    // The cd comes first so that relative names in args, such as out.json, land in the temporary
    // folder and not where the tests were started. env goes in unquoted because it may hold
    // several assignments, so a caller quotes the values itself. The 2>&1 has to follow the file
    // redirect, or stderr would miss the log.
    std::string cmd = "cd \"" + dir.Path().string() + "\" && " + (env.empty() ? "" : "env " + env + " ") + "\"" +
                      GECKO_TEST_BINARY_DIR + "/gecko\" " + args + " > \"" + log.string() + "\" 2>&1";
    // The result is a wait status, not an exit code, hence the macros below. It belongs to the
    // shell, which passes on the game's own code; a game killed by a signal as the shell's child
    // shows as 128 plus the signal, 139 for a segmentation fault. The -1 is left for a shell that
    // did not start or did not exit normally.
    int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = ReadFile(log);
    return r;
}

nlohmann::json ReadJson(const std::filesystem::path& p) {
    // Text that is no valid JSON gives a discarded value instead of an exception; is_discarded()
    // tells the two apart.
    return nlohmann::json::parse(ReadFile(p), nullptr, /*allow_exceptions=*/false);
}

// Taking args by value matters: argv points into the strings' own buffers, which must be writable
// and stay put. The program name is therefore inserted before the pointers are collected, since
// inserting moves the strings.
std::optional<int> Parse(std::vector<std::string> args, AppOptions& o) {
    args.insert(args.begin(), "gecko");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o);
}

}  // namespace

TEST(CommandLine, PrefValuesTakeTheTypeTheirTextShows) {
    struct Case {
        std::string arg;
        std::string key;
        std::variant<int, float, std::string> value;
    };
    // An optional sign and digits make an int, a number with a dot makes a float, and whatever
    // else stays text. The rows near the border count most: 1.2.3 has dots but does not read as
    // one number, and 1e5 reads as one but has no dot.
    const std::vector<Case> cases = {
        {"STAGE_INDEX=3", "STAGE_INDEX", 3},
        {"LIVES=-4", "LIVES", -4},
        {"PLUS=+7", "PLUS", 7},
        {"SPEED=1.5", "SPEED", 1.5f},
        {"HALF=.5", "HALF", 0.5f},
        {"NAME=Gecko", "NAME", std::string("Gecko")},
        {"VERSION=1.2.3", "VERSION", std::string("1.2.3")},  // a dot, but no number
        {"BIG=1e5", "BIG", std::string("1e5")},              // a number, but no dot
        {"EMPTY=", "EMPTY", std::string()},
        {"EQ=a=b", "EQ", std::string("a=b")},  // the first "=" splits
    };
    for (const Case& c : cases) {
        // Options start anew for each row, otherwise the prefs would pile up and the size check of
        // 1 would fail from the second row on.
        AppOptions o;
        EXPECT_EQ(Parse({"--pref", c.arg}, o), std::nullopt) << c.arg;
        ASSERT_EQ(o.prefs.size(), 1u) << c.arg;
        EXPECT_EQ(o.prefs[0].key, c.key) << c.arg;
        // Variants are equal only if they hold the same type as well as the same value, so an int
        // 3 stored as 3.0f would fail here.
        EXPECT_EQ(o.prefs[0].value, c.value) << c.arg;
    }
    AppOptions o;
    // Both spellings are accepted. In --pref=B=x the first "=" ends the option's name and the
    // second splits key from value; --headless comes last to show that parsing goes on after them.
    EXPECT_EQ(Parse({"--pref", "A=1", "--pref=B=x", "--headless"}, o), std::nullopt);
    ASSERT_EQ(o.prefs.size(), 2u);
    EXPECT_EQ(o.prefs[1].key, "B");
    EXPECT_TRUE(o.headless);
}

TEST(CommandLine, ABadPrefOrEndlessStageStopsWithExitCodeTwoInOneLineNamingTheArgument) {
    TempDir dir;
    struct Case {
        const char* option;
        const char* value;
    };
    // The prefs lack a "=", lack a key, or overflow an int (99999999999 against a limit of
    // 2147483647). For --endless, 0 and 5 lie just outside stages 1 to 4, and 12 would slip
    // through if only its first digit were read.
    const Case cases[] = {
        {"--pref", "STAGE_INDEX"}, {"--pref", "=3"}, {"--pref", "LEVEL_INDEX=99999999999"},
        {"--endless", "0"},        {"--endless", "5"}, {"--endless", "x"},
        {"--endless", "12"},       {"--endless", "-1"},
    };
    for (const Case& c : cases) {
        // One text serves two ends: the shell strips the single quotes, so the game receives the
        // bare value, while the message is expected to show the argument with the quotes around
        // it.
        const std::string argument = std::string(c.option) + " '" + c.value + "'";
        SCOPED_TRACE(argument);
        Result r = RunGecko(dir, "--headless --frames 1 " + argument);
        EXPECT_EQ(r.code, kExitBadInput);
        EXPECT_NE(r.output.find(argument), std::string::npos) << r.output;
        // Output holds stdout and stderr together, so a single extra log line on either one fails
        // the count.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
    }
}

TEST(CommandLine, ADesignerStartsOnTheStageThePrefNames) {
    TempDir dir;
    Result r = RunGecko(dir, "--headless --story --frames 30 --pref STAGE_INDEX=2 --dump-state out.json");
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = ReadJson(dir.Path() / "out.json");
    EXPECT_EQ(j["stage"], 2);
    EXPECT_EQ(j["level"], 1);
    bool stageText = false;
    // The whole text has to match, so "Stage 20" would not do. Keeping the old value in the "or"
    // stops a later text from wiping out a match already found.
    for (const auto& t : j["texts"]) stageText = stageText || t["text"] == "Stage 2";
    EXPECT_TRUE(stageText) << "the top bar shows the stage started on";
}

// The player's own folder (XDG_DATA_HOME/GeckoRun) holds progress on stage 3; headless runs
// start fresh, leave it as it was, share nothing with each other and leave no folder behind.
TEST(CommandLine, HeadlessRunsKeepTheirProgressInAFreshFolderOfTheirOwn) {
    TempDir dir;
    const std::filesystem::path xdg = dir.Path() / "xdg", tmp = dir.Path() / "tmp";
    // The last check calls is_empty, which throws for a folder that does not exist. It starts out
    // empty, so whatever is found there at the end came from the runs.
    std::filesystem::create_directories(tmp);
    // The values carry their own quotes for the shell, since RunGecko passes env on as it is.
    // Together they move the home, data and temporary folders of a run into the test's folder.
    const std::string env = "HOME=\"" + dir.Path().string() + "\" XDG_DATA_HOME=\"" + xdg.string() + "\" TMPDIR=\"" +
                            tmp.string() + "\"";
    const std::filesystem::path player = xdg / "GeckoRun";
    // Naming the folder with --data-dir makes even a headless run write there, which seeds the
    // player's store. The two runs below leave the option out.
    ASSERT_EQ(RunGecko(dir, "--headless --frames 1 --data-dir \"" + player.string() + "\" --pref STAGE_INDEX=3", env).code,
              0);
    const std::string playerStore = ReadFile(player / "preferences.db");
    // Without this, two empty reads would count as an unchanged store at the end.
    ASSERT_FALSE(playerStore.empty());

    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        const std::string dump = "run" + std::to_string(run) + ".json";
        Result r = RunGecko(dir, "--headless --story --autoplay --frames 900 --dump-state " + dump, env);
        ASSERT_EQ(r.code, 0) << r.output;
        dumps[run] = ReadFile(dir.Path() / dump);
    }
    nlohmann::json first = nlohmann::json::parse(dumps[0]);
    EXPECT_EQ(first["stage"], 1) << "not the player's stage 3";
    EXPECT_GT(first["progress"].size(), 1u) << "the bot got past level 1, so a shared store would show in run 2";
    // The dumps are compared as text, so this also demands that equal runs play out equally. A
    // clock reading or a run's own folder name added to the dump would break it.
    EXPECT_EQ(dumps[0], dumps[1]) << "the second run started from nothing too";
    EXPECT_EQ(ReadFile(player / "preferences.db"), playerStore);
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the temporary data folders are removed at exit";
}

// A speed level bought with the folder named relatively is there when the same folder is named
// by its absolute path: every file of it resolves once, under the one folder.
TEST(CommandLine, ARelativeDataDirKeepsItsFilesWhereTheAbsolutePathFindsThem) {
    TempDir dir;
    // The menu's shop button, then the speed row's buy button (50 coins), where the dumps put them.
    auto centre = [&](const char* dump, const char* name) {
        // Builds the middle of a JSON record: the x value, then the "y" key and its value; the
        // caller writes what comes before and after. A button at x 100, y 20 that is 50 wide and
        // 40 high gives 125 and 40. The first button of that name wins, which for the buy buttons
        // is the speed row's.
        const nlohmann::json d = ReadJson(dir.Path() / dump);
        for (const auto& b : d["buttons"])
            if (b["name"] == name)
                return std::to_string(b["x"].get<int>() + b["w"].get<int>() / 2) + R"(, "y": )" +
                       std::to_string(b["y"].get<int>() + b["h"].get<int>() / 2);
        // A button missing from the dump turns into a tap outside the screen, so the fault shows
        // up in the assertions further down.
        return std::string("-1, \"y\": -1");
    };
    // Three runs lead up to the purchase: this one finds the shop button, the next opens the shop
    // to find the buy button, and the third taps both. Tap positions therefore follow the layout
    // instead of being fixed numbers.
    ASSERT_EQ(RunGecko(dir, "--headless --frames 30 --dump-state menu.json").code, 0);
    WriteFile(dir.Path() / "shop.json", R"([{"frame": 30, "x": )" + centre("menu.json", "ShopButton") + "}]");
    ASSERT_EQ(RunGecko(dir, "--headless --frames 70 --script shop.json --dump-state open.json").code, 0);
    // The second tap falls on frame 70, the length of the run that located the buy button, so the
    // shop has had the same 40 frames to open.
    WriteFile(dir.Path() / "buy.json", R"([{"frame": 30, "x": )" + centre("menu.json", "ShopButton") +
                                           R"(}, {"frame": 70, "x": )" + centre("open.json", "BuyUpgradeButton") + "}]");
    Result bought = RunGecko(dir, "--headless --frames 100 --data-dir rel --pref Money=1000 --script buy.json "
                                  "--dump-state bought.json");
    ASSERT_EQ(bought.code, 0) << bought.output;
    // An assertion that stops the test, because the checks on the saved file mean nothing if no
    // upgrade was bought.
    ASSERT_EQ(ReadJson(dir.Path() / "bought.json")["preferences"]["MOVEMENT_SPEED"], 7.0) << "the purchase went through";
    const std::filesystem::path save = dir.Path() / "rel" / "upgrades" / "upgrade.json";
    ASSERT_TRUE(std::filesystem::exists(save)) << bought.output;
    // This folder would appear if the relative name were applied twice, once by the run and once
    // more to a path already under it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "rel" / "rel")) << "no folder inside the folder";
    EXPECT_EQ(ReadJson(save)["m_upgrades"][0]["m_upgradeIndex"], 1);

    // The second spelling adds a leading dot and a closing slash, yet names the same folder.
    for (const std::string& named : {(dir.Path() / "rel").string(), std::string("./rel/")}) {
        SCOPED_TRACE(named);
        Result again = RunGecko(dir, "--headless --frames 80 --data-dir \"" + named +
                                         "\" --script shop.json --dump-state again.json");
        ASSERT_EQ(again.code, 0) << again.output;
        nlohmann::json j = ReadJson(dir.Path() / "again.json");
        EXPECT_EQ(j["preferences"]["MOVEMENT_SPEED"], 7.0);
        std::vector<std::string> prices;
        for (const auto& b : j["buttons"])
            if (b["name"] == "BuyUpgradeButton") prices.push_back(b["text"]);
        ASSERT_FALSE(prices.empty()) << j["buttons"].dump();
        // The first level cost 50 and the next costs 100, so the price alone tells whether the
        // saved upgrade was read back.
        EXPECT_EQ(prices[0], "100") << "the speed row offers the second level, not the first again";
    }
}

// A volume level is a float; written as a whole number it means the same level.
TEST(CommandLine, AFloatPrefGivenAsAWholeNumberIsThatNumber) {
    TempDir dir;
    struct Case {
        const char* level;
        double decibels;
    };
    // The expected figure is 20 * log10(level): 1 gives 0 dB and 0.5 gives -6.0206 dB. For 0 the
    // logarithm has no finite value, and the mixer is expected to stand at -80. Bare "1" and "0"
    // reach the store as ints, so reading them as a float has to convert them.
    const Case cases[] = {{"1", 0.0}, {"1.0", 0.0}, {"0", -80.0}, {"0.5", -6.0206}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Result r = RunGecko(dir, std::string("--headless --frames 5 --pref VolumeGroupLevel_ambiance=") + c.level +
                                     " --dump-state out.json");
        ASSERT_EQ(r.code, 0) << r.output;
        // Copied by value, because the parsed document is a temporary that is gone after this
        // statement.
        const nlohmann::json mixer = ReadJson(dir.Path() / "out.json")["sound"]["mixer"];
        EXPECT_NEAR(mixer["MusicVolume"].get<double>(), c.decibels, 1e-3) << mixer.dump();
        EXPECT_NEAR(mixer["AmbianceVolume"].get<double>(), c.decibels, 1e-3) << mixer.dump();
    }
}

// A first launch with nothing configured is no failure, and the files it names are the files
// it uses, written as this system writes paths.
TEST(CommandLine, APlainFirstLaunchLogsNoErrorAndItsResolvedPaths) {
    for (const char* where : {"", "--story "}) {
        SCOPED_TRACE(where);
        // Made inside the loop, so that the story start is a first launch as well and finds
        // nothing left by the menu start.
        TempDir dir;
        const std::filesystem::path data = dir.Path() / "data";
        Result r = RunGecko(dir, std::string("--headless ") + where + "--frames 60 --data-dir \"" + data.string() + "\"");
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find('\\'), std::string::npos) << "no Windows-style path: " << r.output;
        // The closing newline is part of the search, so the line must end right after the path.
        EXPECT_NE(r.output.find("[info] " + (data / "upgrades" / "upgrade.json").generic_string() + "\n"),
                  std::string::npos)
            << r.output;
    }
}

TEST(CommandLine, TheDumpShowsWhatATesterSeesOnTheLastFrame) {
    TempDir dir;
    // Stage 2: stage 1's tutorial keeps the level box hidden.
    Result r = RunGecko(dir, "--headless --story --pref STAGE_INDEX=2 --autoplay --frames 600 --dump-state out.json");
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = ReadJson(dir.Path() / "out.json");
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], "GameplayScene");
    EXPECT_NE(std::find(j["screens"].begin(), j["screens"].end(), "GameplayTopBar"), j["screens"].end());

    const auto& player = j["player"];
    ASSERT_TRUE(player.is_object());
    EXPECT_GT(player["position"]["z"].get<double>(), 0.0) << "the bot has moved up the course";
    // The dump names the node by its index, so the loop checks that this reference leads to an
    // entry of the same dump.
    int node = player["node"];
    bool known = false;
    for (const auto& n : j["nodes"]) known = known || n["index"] == node;
    EXPECT_TRUE(known) << "the player's node is one of the dumped nodes: " << node;

    // The top bar's level text, near the top of the 1080x1920 screen.
    const nlohmann::json* level = nullptr;
    // rfind with position 0 only tests the beginning of the text, so "Level 1" matches and "Next
    // Level 1" does not.
    for (const auto& t : j["texts"])
        if (t["text"].get<std::string>().rfind("Level ", 0) == 0) level = &t;
    ASSERT_NE(level, nullptr) << j["texts"].dump();
    EXPECT_GT((*level)["w"].get<int>(), 0);
    EXPECT_GT((*level)["h"].get<int>(), 0);
    EXPECT_GE((*level)["x"].get<int>(), 0);
    EXPECT_LE((*level)["x"].get<int>() + (*level)["w"].get<int>(), 1080);
    EXPECT_GE((*level)["y"].get<int>(), 0);
    EXPECT_LT((*level)["y"].get<int>(), 300);

    // The next test covers which buttons are listed; here each entry must carry the full set of
    // keys and keep within the left and bottom edges.
    for (const auto& b : j["buttons"]) {
        for (const char* key : {"name", "text", "x", "y", "w", "h", "interactable"}) EXPECT_TRUE(b.contains(key)) << key;
        EXPECT_GT(b["w"].get<int>(), 0);
        EXPECT_GE(b["x"].get<int>(), 0);
        EXPECT_LE(b["y"].get<int>() + b["h"].get<int>(), 1920);
    }
}

// Buttons in the dump: those a tap could reach, where they are on screen, with their text.
TEST(CommandLine, TheDumpListsTheButtonsOnScreen) {
    TempDir data;
    AppOptions o;
    o.headless = true;
    o.story = true;
    o.dataDir = data.Path().string();
    GameApp app(o);
    ASSERT_TRUE(app.Boot());
    // Gives the scene two frames before its top bar is looked up.
    app.RunFrames(2);
    Engine& engine = app.GetEngine();
    Canvas* topBar = nullptr;
    for (Canvas* c : UISystem::RootCanvases(engine))
        if (c->gameObject().Name() == "GameplayTopBar") topBar = c;
    ASSERT_NE(topBar, nullptr);

    // A button at the bottom-left corner, 200x100, with a label; one under a hidden panel.
    GameObject& shown = UISystem::CreateElement(engine, "TestButton", &topBar->transform());
    shown.GetComponent<RectTransform>()->Place({0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {200.f, 100.f});
    Button& button = shown.AddComponent<Button>();
    UISystem::CreateElement(engine, "Caption", &shown.transform()).AddComponent<Label>().SetText("<b>Go</b>");
    GameObject& panel = UISystem::CreateElement(engine, "HiddenPanel", &topBar->transform());
    // A disabled canvas takes the button out of the dump altogether, while the canvas groups below
    // leave theirs listed and only turn "interactable" off.
    panel.AddComponent<Canvas>().SetEnabled(false);
    UISystem::CreateElement(engine, "HiddenButton", &panel.transform()).AddComponent<Button>();
    // Pages hidden the way the tabs hide them: faded out, or letting taps through.
    struct Page {
        const char* button;
        float alpha;
        bool blocks;
        bool reachable;
    };
    // Each of the first two rows breaks one condition only, so a failure tells which one was
    // missed; the third is the control that meets both.
    const Page pages[] = {{"FadedPageButton", 0.f, true, false},
                          {"PassThroughPageButton", 1.f, false, false},
                          {"ShownPageButton", 1.f, true, true}};
    for (const Page& p : pages) {
        GameObject& page = UISystem::CreateElement(engine, std::string(p.button) + "Page", &topBar->transform());
        CanvasGroup& group = page.AddComponent<CanvasGroup>();
        group.alpha = p.alpha;
        group.blocksRaycasts = p.blocks;
        GameObject& holder = UISystem::CreateElement(engine, "Holder", &page.transform());  // a group above the parent
        UISystem::CreateElement(engine, p.button, &holder.transform()).AddComponent<Button>();
    }

    // The pointer leads into the state passed in, so it is no longer valid once that state is
    // assigned anew. That is why the button is looked up again after the second CollectState.
    auto find = [](const nlohmann::ordered_json& state, const std::string& name) -> const nlohmann::ordered_json* {
        for (const auto& b : state["buttons"])
            if (b["name"] == name) return &b;
        return nullptr;
    };
    nlohmann::ordered_json state = CollectState(app);
    const nlohmann::ordered_json* b = find(state, "TestButton");
    ASSERT_NE(b, nullptr) << state["buttons"].dump();
    // The label's bold tags are gone: the dump carries the text as a player reads it.
    EXPECT_EQ((*b)["text"], "Go");
    EXPECT_EQ((*b)["x"], 0);
    // The UI places the button from the bottom, the dump counts down from the top: 1920 - 100 =
    // 1820.
    EXPECT_EQ((*b)["y"], 1820);
    EXPECT_EQ((*b)["w"], 200);
    EXPECT_EQ((*b)["h"], 100);
    EXPECT_EQ((*b)["interactable"], true);
    EXPECT_EQ(find(state, "HiddenButton"), nullptr);
    for (const Page& p : pages) {
        const nlohmann::ordered_json* listed = find(state, p.button);
        ASSERT_NE(listed, nullptr) << p.button;
        EXPECT_EQ((*listed)["interactable"], p.reachable) << p.button;
    }
    EXPECT_EQ(std::find(state["screens"].begin(), state["screens"].end(), "HiddenPanel"), state["screens"].end())
        << "a disabled panel is no screen shown";

    button.interactable = false;
    // No frame runs in between, so the dump has to read the button's present value rather than one
    // kept from the last frame.
    state = CollectState(app);
    ASSERT_NE(find(state, "TestButton"), nullptr);
    EXPECT_EQ((*find(state, "TestButton"))["interactable"], false);
    app.Shutdown();
}

// A run that cannot do what it was asked says why and exits non-zero.
TEST(CommandLine, RunsThatCannotPlayExitNonZeroAndSayWhy) {
    TempDir dir;
    // The array is never closed, so this is no JSON at all; the next file is valid JSON but an
    // object where a list of steps is expected.
    WriteFile(dir.Path() / "broken.json", R"([{"frame": 10, "x": 100)");
    WriteFile(dir.Path() / "object.json", R"({"frame": 10})");
    // The Stages folder exists but holds no stage, which is a different failure from a resource
    // folder that does not exist.
    std::filesystem::create_directories(dir.Path() / "empty" / "Stages");
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    // Scripts that cannot be used count as bad input, whereas content that cannot be played and a
    // dump that cannot be written count as a failed run.
    const std::vector<Case> cases = {
        {"--script missing.json", kExitBadInput, "missing.json"},
        {"--script broken.json", kExitBadInput, "broken.json"},
        {"--script object.json", kExitBadInput, "object.json"},
        {"--story --resources empty", kExitFailed, "nothing to play"},
        {"--story --resources nowhere", kExitFailed, "nowhere"},
        {"--story --frames 5 --dump-state no/such/folder/out.json", kExitFailed, "no/such/folder/out.json"},
    };
    for (const Case& c : cases) {
        Result r = RunGecko(dir, "--headless " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

// --frame-stats: one line per frame a designer can read the frame budget from, in a run
// without a window (nothing presented) and in a screenshot run (only the last frame drawn).
TEST(CommandLine, FrameStatsWriteALinePerFrameWithWhatWasDrawn) {
    TempDir dir;
    struct Case {
        std::string args;
        int frames;
        bool lastPresented;
    };
    for (const Case& c : {Case{"--headless --story --frames 40", 40, false},
                          Case{"--story --frames 40 --screenshot shot.png", 40, true}}) {
        SCOPED_TRACE(c.args);
        // The stats folder does not exist yet, so the run has to create it, unlike the folder of a
        // state dump in the test above.
        Result r = RunGecko(dir, c.args + " --frame-stats stats/frames.csv");
        ASSERT_EQ(r.code, 0) << r.output;
        std::vector<std::string> lines;
        std::string text = ReadFile(dir.Path() / "stats" / "frames.csv"), line;
        for (std::istringstream in(text); std::getline(in, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), size_t(c.frames) + 1);
        EXPECT_EQ(lines[0], "frame,since_start_ms,step_ms,present_interval_ms,presented,sprites,draw_calls,reused_calls");
        double lastStart = 0;
        // The heading takes index 0, so i is also the number expected in the frame column, 1 to
        // 40.
        for (size_t i = 1; i < lines.size(); ++i) {
            std::vector<double> v;
            std::istringstream fields(lines[i]);
            for (std::string f; std::getline(fields, f, ',');) v.push_back(std::stod(f));
            ASSERT_EQ(v.size(), 8u) << lines[i];
            EXPECT_EQ(v[0], double(i)) << "frames in order, none missing";
            EXPECT_GE(v[1], lastStart);
            EXPECT_GE(v[2], 0.0);
            lastStart = v[1];
            const bool last = i + 1 == lines.size();
            // Without a window no frame is presented; a screenshot run presents just the one it
            // saves.
            EXPECT_EQ(v[4], last && c.lastPresented ? 1.0 : 0.0) << lines[i];
            if (last && c.lastPresented) {
                EXPECT_GT(v[5], 10.0) << "the story's sprites were drawn";
                EXPECT_GT(v[6], 0.0);
            }
        }
    }
    // A file that cannot be written is named in the log and the run goes on.
    Result r = RunGecko(dir, "--headless --frames 5 --frame-stats /proc/no/frames.csv");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("Cannot write frame figures to /proc/no/frames.csv"), std::string::npos) << r.output;
}
