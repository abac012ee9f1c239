/*
 * Command-line front end that runs the game's content checks on a data folder and turns the result
 * into printed lines and an exit status. Arguments are handled first, and the help and list
 * options finish there without touching any data. Otherwise the folder is confirmed to exist,
 * ValidateContent returns its list of problems, and main prints each one while counting errors
 * apart from warnings. The report goes to standard output and usage mistakes go to standard error,
 * so the two can be redirected separately.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "app/ContentValidator.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/HazardData.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "world/EnvironmentArtManager.h"

namespace {

// Shown on standard output when asked for and on standard error after a bad argument. The exit
// statuses and the line format described here are a contract with scripts, so change them together
// with main.
constexpr const char* kHelp = R"(Usage: gecko-validate [DATA_DIR]
       gecko-validate --list-kinds
       gecko-validate --help

Checks every data file under DATA_DIR (default: the game's resource folder) with the
game's own readers and prints one line per problem, "FILE: FIELD: WHAT", warnings
starting with "warning: ". Exit status 0 when there is no error (warnings allowed),
1 when there is one, 2 when DATA_DIR is no folder or an option is unknown.

What it checks:
  files       valid JSON of the right types, values within what the game can use,
              links to nothing; in Stages, Enemies and LevelArts members no field
              reads, and fields left out (a warning: the game takes its default)
  Config      every designer config a manager reads: types, safe values, skins, enemy
              table, endless tables, outside links, analytics, leaderboard settings
  Enemies     Bezier point counts, one normal angle per anchor, paths flat on the node
              and inside its landing spot, enemy kinds and end rules by name, paths
              the enemies name, speed and size ranges, pulses that run, start distances
  Stages      templates named, numbers 1, 2, 3..., one end node furthest along z,
              links forward without loops, every node and level reachable, no route
              around a level start, levels two nodes long, offered nodes apart left
              and right, nodes apart, runs clear of other nodes, bugs, enemy kinds met
              by stage 3, node numbers unique across stages
  LevelArts   configured layers and backgrounds, sprites in an atlas, scales, tints,
              layering offsets, unique art names
  Sprites     self-contained SVG with a size, the sprites the game draws by name
              (enemies, bugs, HUD, landing spots), an atlas for every art type
  also        both text tables and every key the game uses, sounds, the endless node
              list, complexity table, stages and chunks, engagement tables, cutscenes
              and popups, the gecko's materials

Options:
  --list-kinds  print the names the data files use for the game's kinds, one
                "KIND NAME" a line (enemy, end-of-path, bug, layer, art-type), and exit
  --help, -h    print this help and exit
)";

// The names data files give the game's kinds, read from the game's own tables.
void ListKinds() {
    using namespace gecko;
    // Starts at 1, leaving out value 0, and treats PICKAXE as the last kind. An enemy added after
    // it in the enum is not listed until this bound moves.
    for (int k = 1; k <= static_cast<int>(ENEMY_TYPE::PICKAXE); ++k)
        std::printf("enemy %s\n", EnemyTypeName(static_cast<ENEMY_TYPE>(k)));
    // The rules are named one by one, so a new one has to be added here by hand.
    for (auto rule : {END_OF_PATH_INSTRUCTION::Loop, END_OF_PATH_INSTRUCTION::Reverse})
        std::printf("end-of-path %s\n", EndOfPathInstructionName(rule));
    // Bug lines carry a number between the kind and the name, unlike the other kinds, so a reader
    // of this output must expect the extra field.
    for (const CollectibleSO& bug : CollectiblesManager::DefaultCollectibles())
        std::printf("bug %d %s\n", static_cast<int>(bug.m_collectibleType), bug.m_displayName.c_str());
    // Here and for art types the bound is a count and is excluded, so new entries are listed as
    // soon as the count grows.
    for (int l = 1; l < kEnvironmentLayerCount; ++l)
        std::printf("layer %s\n", EnvironmentLayerName(static_cast<ENVIRONMENT_LAYER>(l)));
    for (int t = 1; t < kEnvironmentArtTypeCount; ++t)
        std::printf("art-type %s\n", EnvironmentArtTypeName(static_cast<ENVIRONMENT_ART_TYPE>(t)));
}

}  // namespace

int main(int argc, char** argv) {
    // Set before any game code runs, so that log messages below Error stay off the console during
    // the check.
    gecko::Log::SetConsoleLevel(gecko::LogLevel::Error);
    std::filesystem::path root;
    // Arguments act in order and the first decisive one ends the run: a folder followed by --help
    // prints the help and exits 0 without checking the folder.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--list-kinds") {
            ListKinds();
            return 0;
        }
        // A lone "-" is not treated as an option, so it can name a folder. Once a folder is set,
        // any further argument that is not help or list ends here, and its first character picks
        // the message.
        if ((arg.size() > 1 && arg[0] == '-') || !root.empty()) {
            std::fprintf(stderr, "gecko-validate: %s %s\n\n%s", arg[0] == '-' ? "unknown option" : "one data folder at most, not also",
                         arg.c_str(), kHelp);
            return 2;
        }
        root = arg;
    }
    if (root.empty()) root = gecko::Resources::DefaultRoot();
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, which matters because the call
    // sits outside the try block. A plain file gives false with ec clear, so the message then ends
    // without a reason.
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "gecko-validate: %s is not a folder%s%s\n", root.string().c_str(), ec ? ": " : "",
                     ec ? ec.message().c_str() : "");
        return 2;
    }
    try {
        auto problems = gecko::ValidateContent(root);
        size_t errors = 0;
        for (const auto& p : problems) {
            std::printf("%s\n", p.Text().c_str());
            // Warnings are printed like errors but not counted, so they never change the exit
            // status.
            errors += p.warning ? 0 : 1;
        }
        // Cannot go below zero, since errors grows by at most one per problem. Five problems of
        // which two are warnings give "3 problem(s) (2 warning(s))" and status 1; the two warnings
        // alone give "is valid (2 warning(s))" and status 0.
        const size_t warnings = problems.size() - errors;
        const std::string noted = warnings ? " (" + std::to_string(warnings) + " warning(s))" : "";
        if (errors == 0) {
            std::printf("gecko-validate: %s is valid%s\n", root.string().c_str(), noted.c_str());
            return 0;
        }
        std::printf("gecko-validate: %zu problem(s)%s\n", errors, noted.c_str());
        return 1;
    } catch (const std::exception& e) {
        // The checks do not throw; this is the last guard (a file too big for memory, say).
        std::printf("gecko-validate: %s: the check stopped: %s\n", root.string().c_str(), e.what());
        // Shares status 1 with ordinary errors, so a script sees an interrupted check as a
        // failure. If ValidateContent itself threw, no problem lines come before this message,
        // because printing starts after it returns.
        return 1;
    }
}
