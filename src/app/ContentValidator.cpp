/*
 * Walks a resource folder, reads its JSON and sprite files and gathers what is wrong with them in
 * one list of problems. ValidateContent drives a single Validator through its passes, and their
 * order matters: sprites and configs come first, then templates, then art layouts, then stages,
 * because a pass looks names up in the sets and maps that earlier ones filled. Read does the
 * common work for a data file: parse it with the game's reader, turn logged lines into problems,
 * then check the values. A file that fails to parse is reported and left out of the later lookups,
 * while the other files are still checked.
 */
#include "app/ContentValidator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CutscenePopupContentCheck.h"
#include "app/EndlessContentCheck.h"
#include "app/GeckoMaterials.h"
#include "app/LeaderboardSetup.h"
#include "app/LocalizationCheck.h"
#include "app/EngagementContentCheck.h"
#include "editor/NodeTemplateFile.h"
#include "app/SoundContentCheck.h"
#include "app/StoryContentCheck.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/CutscenesManager.h"
#include "engagement/FeedbackManager.h"
#include "foundation/CameraManager.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/EnemiesManager.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/resources/JsonRecord.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "app/SkinContentCheck.h"
#include "progression/UpgradeManager.h"
#include "screens/OutsideLinks.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"
#include "story/LevelData.h"
#include "story/LevelsManager.h"
#include "story/PlayerManager.h"
#include "world/ArtStruct.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

namespace {

namespace fs = std::filesystem;

// What the game can use at all; past these a value is a slip of the keyboard
// (the content stays within a few thousand units, nodes and coins).
constexpr double kMaxFloat = 1e5;     // world units, angles, speeds, zooms
// Inclusive, like the other limits here: 1000000 passes and 1000001 is reported.
constexpr double kMaxInteger = 1e6;   // indices, counts, prices
// Compared with std::string::size, which counts bytes, so an accented letter in UTF-8 uses up two.
constexpr size_t kMaxText = 1000;     // names and sprite names
// A longer list gets one problem for the list itself and its entries are not visited.
constexpr size_t kMaxList = 1000000;  // nodes, points, rows

// Uses the stream's default six significant digits, so 100000 prints as "100000" and 1e15 as
// "1e+15".
std::string NumberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Holds the state the passes share. The root must be set before the first pass, since both the
// folder paths and the file names shown in problems derive from it.
struct Validator {
    fs::path root;
    std::vector<std::string> dataKeys;  // localisation keys named by data records
    std::vector<ContentProblem> problems;

    // Names the file relative to the parent of the root, so the root folder's own name stays
    // visible: with root /game/Resources, the file /game/Resources/Stages/1.json is shown as
    // Resources/Stages/1.json.
    void Add(const fs::path& file, std::string field, std::string message, bool warning = false) {
        // Lexical: the path may be a link loop, which fs::relative would throw on.
        fs::path shown = file.lexically_relative(root.parent_path());
        // lexically_relative gives an empty path when no relative form exists, for instance across
        // two drives; the full path is shown then.
        if (shown.empty()) shown = file;
        problems.push_back({shown.generic_string(), std::move(field), std::move(message), warning});
    }
    // Takes the list by value so that a check's result can be passed straight in and its strings
    // moved out. The warning flag of each problem is kept.
    void Add(const fs::path& file, std::vector<RecordProblem> found) {
        for (RecordProblem& p : found) Add(file, std::move(p.field), std::move(p.message), p.warning);
    }

    // The data files of a folder; links that lead nowhere or loop, and
    // folders that cannot be listed, are problems of their own.
    std::vector<fs::path> JsonFiles(const std::string& folder) {
        // Stays empty when the folder is absent, and that alone is not reported here; a caller
        // that needs the folder has to say so itself.
        std::vector<fs::path> out;
        std::error_code ec;
        fs::path dir = root / folder;
        if (!fs::is_directory(dir, ec)) {
            // An absent path can set ec too, so that one code is let through and only real access
            // failures are reported.
            if (ec && ec != std::errc::no_such_file_or_directory) Add(dir, "(folder)", "cannot be read: " + ec.message());
            return out;
        }
        fs::directory_iterator it(dir, ec), end;
        // The increment that takes ec is used because ++ would throw on a listing error. The walk
        // does not enter subfolders.
        for (; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            // The comparison is case-sensitive, so a file ending in .JSON is passed over.
            if (p.extension() != ".json" && p.extension() != ".txt") continue;
            std::error_code fileEc;
            std::error_code linkEc;
            // Follows links, so a link to a regular file counts as that file.
            if (it->is_regular_file(fileEc)) {
                out.push_back(p);
            } else if (it->is_symlink(linkEc) && (!fileEc || fileEc == std::errc::no_such_file_or_directory)) {
                Add(p, "(file)", "is a link to nothing");
            } else if (fileEc) {
                // A link that loops lands here: its error is not "no such file", so the branch
                // above does not take it.
                Add(p, "(file)", "cannot be read: " + fileEc.message());
            }
        }
        if (ec) Add(dir, "(folder)", "cannot be listed: " + ec.message());
        // The listing order of a directory is unspecified. Sorting keeps reports the same from run
        // to run and settles which of two files with the same name or number counts as the first.
        // The order is by text, so 10.json comes before 2.json.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every value the file gives that the game reads, against what the game
    // can use. The record is written back out and walked beside the source, so
    // that only members the game reads and the file sets are looked at.
    // With spelledOut, a member of the file the record has no field for is named too (the game
    // ignores it: most often a misspelt field), and a field the file leaves out is a warning (the
    // game takes its default, for a vector often zero), unless it is one of mayLeaveOut.
    template <class T>
    void CheckRanges(const fs::path& file, const nlohmann::json& source, const T& record, bool spelledOut,
                     const std::set<std::string>& mayLeaveOut = {}) {
        // One pair of matching values still to be looked at. The pointers lead into j and the
        // caller's source, which both stay unchanged during the walk; "at" is the JSON pointer so
        // far and "member" the nearest object key, which list entries inherit.
        struct Item {
            const nlohmann::ordered_json* value;
            const nlohmann::json* source;
            std::string at;
            std::string member;
        };
        const nlohmann::ordered_json j = WriteRecord(record);
        // An explicit stack instead of recursion, so deep nesting cannot exhaust the call stack.
        // The last pushed is looked at first, so problems of one file come out with later members
        // ahead of earlier ones.
        std::vector<Item> stack{{&j, &source, "", ""}};
        while (!stack.empty()) {
            // Moved out before the pop, because the pushes below may reallocate the stack and
            // would invalidate a reference into it.
            Item item = std::move(stack.back());
            stack.pop_back();
            const nlohmann::ordered_json& v = *item.value;
            const nlohmann::json& src = *item.source;
            const std::string field = item.at.empty() ? "(file)" : item.at;
            // Coin amounts are doubles that may be large and still fine.
            const double maxFloat = item.member == "maxMoney" || item.member == "startingMoney" ? 1e15 : kMaxFloat;
            if (v.is_object() && src.is_object()) {
                // Both comparisons go by the names WriteRecord produces. An unknown member is an
                // error, a missing one only a warning. The mayLeaveOut names are honoured at the
                // top level alone, so the same name inside a nested object is still reported when
                // absent.
                if (spelledOut) {
                    for (auto it = src.begin(); it != src.end(); ++it)
                        if (!v.contains(it.key())) Add(file, item.at + "/" + it.key(), "unknown member (the game ignores it)");
                    for (auto it = v.begin(); it != v.end(); ++it)
                        if (!src.contains(it.key()) && !(item.at.empty() && mayLeaveOut.count(it.key())))
                            Add(file, item.at + "/" + it.key(), "missing: the game takes " + it.value().dump(), true);
                }
                // Descends only into members present on both sides, so a default the file never
                // set is not range-checked.
                for (auto it = v.begin(); it != v.end(); ++it) {
                    auto from = src.find(it.key());
                    if (from != src.end()) stack.push_back({&it.value(), &*from, item.at + "/" + it.key(), it.key()});
                }
            } else if (v.is_array() && src.is_array()) {
                // The walk stops at the shorter of the two lists, as the record may hold a
                // different number of entries than the file.
                if (v.size() > kMaxList)
                    Add(file, field, std::to_string(v.size()) + " entries are more than the game can use (at most " +
                                         std::to_string(kMaxList) + ")");
                else
                    for (size_t i = 0; i < v.size() && i < src.size(); ++i)
                        stack.push_back({&v[i], &src[i], item.at + "/" + std::to_string(i), item.member});
            } else if (v.is_number_float()) {
                const double d = v.get<double>();
                // Written as a negated <= so that NaN is reported as well: every comparison with
                // NaN is false, and a plain > would let it pass.
                if (!(std::fabs(d) <= maxFloat))
                    Add(file, field, "value " + NumberText(d) + " is beyond what the game can use (at most " +
                                         NumberText(maxFloat) + " either way)");
            } else if (v.is_number_integer()) {
                // Signed and unsigned values are fetched as their own type and widened to double,
                // so a huge unsigned number does not turn negative and fabs has no overflow at the
                // lowest 64-bit integer.
                const double d = v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                                                        : static_cast<double>(v.get<std::int64_t>());
                if (std::fabs(d) > kMaxInteger)
                    Add(file, field, "value " + v.dump() + " is beyond what the game can use (at most " +
                                         NumberText(kMaxInteger) + " either way)");
            } else if (v.is_string() && v.get_ref<const std::string&>().size() > kMaxText) {
                Add(file, field, "a text of " + std::to_string(v.get_ref<const std::string&>().size()) +
                                     " characters is longer than the game can use (at most " + std::to_string(kMaxText) + ")");
            }
        }
    }

    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an
    // empty string, which then goes to the parser like any other text.
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Reads a record with the game's reader; every error it logs becomes a problem of this file.
    template <class T>
    bool Read(const fs::path& file, T& out, bool spelledOut = false, const std::set<std::string>& mayLeaveOut = {}) {
        // Has to exist before ParseRecord runs, so that what the reader logs is collected. The
        // name handed to the reader must be the same generic_string that AddLogged strips from the
        // messages.
        LogCapture cap;
        const std::string text = ReadAll(file);
        bool ok = ParseRecord(text, out, file.generic_string());
        AddLogged(file, cap);
        // Parses the text a second time as plain JSON, because the filled record no longer shows
        // which members the file really set. Broken JSON comes back discarded instead of throwing,
        // and the range check is skipped. A record the reader rejected is still range-checked if
        // its JSON is well formed.
        const nlohmann::json source = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!source.is_discarded()) CheckRanges(file, source, out, spelledOut, mayLeaveOut);
        return ok;
    }

    // The errors and warnings a game reader logged about file, as problems of it.
    void AddLogged(const fs::path& file, const LogCapture& cap) {
        // Works out the shown name as Add does, then appends directly, since LoggedProblems has
        // already put that name into each problem.
        fs::path shown = file.lexically_relative(root.parent_path());
        if (shown.empty()) shown = file;
        for (ContentProblem& p : LoggedProblems(cap, file.generic_string(), shown.generic_string()))
            problems.push_back(std::move(p));
    }

    // The word "NONE" is a legal name but parses to the same value that marks a name as not
    // recognised, so it has to be accepted before the parser is asked.
    static bool IsEnemyName(const std::string& n) {
        return n == "NONE" || ParseEnemyType(n) != ENEMY_TYPE::NONE;
    }

    // Keyed by file name without extension. CheckTemplates fills it and CheckStages resolves node
    // names in it.
    std::map<std::string, NodeStruct> templates;
    // The m_artName values of the layouts that could be read, not their file names. CheckArt fills
    // it for CheckStages.
    std::set<std::string> layouts;
    // File names without extension, so tree.svg and tree.png both count as the sprite "tree".
    std::set<std::string> sprites;

    void CollectSprites() {
        std::error_code ec;
        fs::path dir = root / "Sprites";
        // Without the folder the set stays empty, and every sprite the art configuration or a
        // layout names is then reported as not found.
        if (!fs::is_directory(dir, ec)) return;
        std::vector<fs::path> svgs;
        fs::directory_iterator it(dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            const fs::path& p = it->path();
            // Both kinds supply a name, but only the SVG files have their contents checked below.
            if ((p.extension() == ".svg" || p.extension() == ".png") && it->is_regular_file(fileEc)) {
                sprites.insert(p.stem().string());
                if (p.extension() == ".svg") svgs.push_back(p);
            }
        }
        std::sort(svgs.begin(), svgs.end());
        for (const fs::path& p : svgs) Add(p, CheckSvgSprite(ReadAll(p)));
    }

    // Lets CheckArt skip its lookups when the whole folder is missing; otherwise every layer of
    // every layout would be reported on top of the one line CheckConfigs gives.
    bool haveConfigFolder = false;
    // These three configs are members, not locals of CheckConfigs, because CheckArt and
    // CheckSpritesNamed use them later.
    EnemiesManager enemies;
    CollectiblesManager collectibles;
    EnvironmentArtManager artConfig;
    // Tells that the file was there, not that it parsed without problems.
    bool haveArtConfig = false;

    // One designer config with the game's reader; a missing file keeps the built-in values, as in the game.
    template <class T>
    bool ReadConfig(T& out) {
        // The file name comes from the type's own kTypeName, so a config type and its file are
        // tied together by that constant.
        const fs::path file = root / "Config" / (std::string(T::kTypeName) + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            if (ec && ec != std::errc::no_such_file_or_directory) Add(file, "(file)", "cannot be read: " + ec.message());
            return false;
        }
        Read(file, out);
        // What the game would replace at start-up is a problem of the file.
        if constexpr (requires { out.KeepSafeValues(); })
            for (const std::string& p : out.KeepSafeValues()) AddPointed(file, p);
        // True means the file exists. Parse problems have already been recorded by Read, whose
        // result is not passed on.
        return true;
    }

    // "<pointer>: <why>" as a problem of file.
    void AddPointed(const fs::path& file, const std::string& problem) {
        // Splits at the first ": " only, so the message may contain further colons. "/m_nodes/3:
        // bad: x" gives the field "/m_nodes/3" and the message "bad: x".
        const size_t colon = problem.find(": ");
        if (colon == std::string::npos) Add(file, "(file)", problem);
        else Add(file, problem.substr(0, colon), problem.substr(colon + 2));
    }

    // Every designer config the game reads at start-up (Config/<ManagerType>.json).
    void CheckConfigs() {
        std::error_code ec;
        const fs::path dir = root / "Config";
        haveConfigFolder = fs::is_directory(dir, ec);
        if (!haveConfigFolder) {
            // One line: every layer, background and atlas would be missing after it.
            Add(dir, "(folder)", ec && ec != std::errc::no_such_file_or_directory
                                     ? "cannot be read: " + ec.message()
                                     : "missing: the game would run on built-in designer values, with no art layers, "
                                       "backgrounds or atlases");
            // Leaves haveArtConfig false and the config members at their built-in values for the
            // passes that follow.
            return;
        }
        for (const fs::path& f : JsonFiles("Config")) {
            // A new config type has to be added here as well as read below, or its file is
            // reported as one that nothing reads.
            static const std::set<std::string> known = {
                CTAPopupManager::kTypeName, CameraManager::kTypeName, CollectiblesManager::kTypeName,
                EconomyManager::kTypeName, EndlessModeManager::kTypeName, EndlessModeScoreManager::kTypeName,
                EndlessModeStageManager::kTypeName,
                EnemiesManager::kTypeName, EnvironmentArtManager::kTypeName, FeedbackManager::kTypeName,
                LevelsManager::kTypeName, PlayerManager::kTypeName, SkinsManager::kTypeName, UpgradeManager::kTypeName,
                OutsideLinks::kTypeName, "QuizSO", "TutoPopupManager", AnalyticsManager::kTypeName, CutscenesManager::kTypeName,
                "GeckoMaterials",  // the gecko's looks (CheckGeckoMaterials)
                "LeaderboardSettings",  // the leaderboard client's address, app key and timeout (LeaderboardSetup)
                SoundManager::kTypeName};  // the clip groups are checked on their own (SoundContentCheck)
            if (!known.count(f.stem().string())) Add(f, "(file)", "no manager of the game reads this file");
        }
        haveArtConfig = ReadConfig(artConfig);
        // Read only for the problems they bring up; their values are dropped when the function
        // returns.
        CTAPopupManager cta;
        CameraManager camera;
        EconomyManager economy;
        EndlessModeManager endless;
        EndlessModeScoreManager endlessScore;
        EndlessModeStageManager endlessStages;
        LeaderboardSettings leaderboard;
        FeedbackManager feedback;
        LevelsManager levels;
        PlayerManager player;
        SkinsManager skins;
        UpgradeManager upgrades;
        ReadConfig(cta);
        ReadConfig(camera);
        ReadConfig(collectibles);
        ReadConfig(economy);
        ReadConfig(endless);
        ReadConfig(endlessScore);
        ReadConfig(endlessStages);
        ReadConfig(leaderboard);
        ReadConfig(feedback);
        ReadConfig(levels);
        ReadConfig(player);
        if (ReadConfig(skins)) {
            for (const SkinRecordProblem& p : CheckSkinRecords(skins)) Add(dir / "SkinsManager.json", p.path, p.message);
            // Skin names and descriptions are localisation keys the gallery shows.
            for (const SkinSO& s : skins.GetSkins())
                for (const std::string* k : {&s.m_skinLabel, &s.m_skinDescription})
                    if (!k->empty()) dataKeys.push_back(*k);
        }
        ReadConfig(upgrades);
        CheckLinks();
        CheckAnalytics();
        CheckLeaderboardSettings();
        if (ReadConfig(enemies)) {
            // The enemy table is built as at start-up; what it logs is a problem of the file.
            const fs::path file = dir / "EnemiesManager.json";
            // A capture of its own, since the one inside Read ended with the parse. BuildTable
            // gets the same file name as AddLogged, so that the prefix of its messages can be
            // removed.
            LogCapture cap;
            enemies.BuildTable(file.generic_string());
            AddLogged(file, cap);
        }
    }

    // Sprites the game draws by name: each enemy kind's look, two looks or more of each
    // bug, the HUD's icons and the landing spots; an art type with no atlas is never dressed.
    void CheckSpritesNamed() {
        Add(root / "Sprites", CheckNamedSprites(sprites, enemies.m_enemyLooks, collectibles.m_collectibles));
        // Without this, a missing art config would bring one warning for every art type.
        if (!haveArtConfig) return;
        // Starts at 1, so the type with value 0 is not expected to have an atlas. An atlas with an
        // empty sprite list counts as no atlas.
        for (int t = 1; t < kEnvironmentArtTypeCount; ++t) {
            const auto type = static_cast<ENVIRONMENT_ART_TYPE>(t);
            if (std::none_of(artConfig.m_arts.begin(), artConfig.m_arts.end(),
                             [&](const auto& a) { return a.m_artType == type && !a.m_spriteAtlas.m_sprites.empty(); }))
                Add(root / "Config" / "EnvironmentArtManager.json", "/m_arts",
                    std::string("no atlas with sprites for the art type ") + EnvironmentArtTypeName(type), true);
        }
    }

    // Outside links: a set address the opener would refuse is a link button that does nothing.
    void CheckLinks() {
        OutsideLinks links;
        if (!ReadConfig(links)) return;
        const fs::path file = root / "Config" / "OutsideLinks.json";
        auto check = [&](const std::string& field, const std::string& address) {
            std::string reason;
            // An empty address passes as a link that is not set. The refusal reason comes from the
            // link opener's own test, so the two cannot disagree.
            if (!address.empty() && !IsSafeOutsideAddress(address, &reason)) Add(file, field, "the link opener refuses it: " + reason);
        };
        check("/m_supportLink", links.m_supportLink);
        check("/m_sylvarinLink", links.m_sylvarinLink);
        check("/m_moreGamesAndroidLink", links.m_moreGamesAndroidLink);
        check("/m_moreGamesIPhoneLink", links.m_moreGamesIPhoneLink);
        check("/m_privacyPolicyLink", links.m_privacyPolicyLink);
        for (size_t i = 0; i < links.m_creditLinks.size(); ++i)
            check("/m_creditLinks/" + std::to_string(i) + "/m_link", links.m_creditLinks[i].m_link);
    }

    // Every kind of event needs a name, or the game drops those events; the addresses are web ones.
    void CheckAnalytics() {
        AnalyticsManager analytics;
        if (!ReadConfig(analytics)) return;
        const fs::path file = root / "Config" / "AnalyticsManager.json";
        // Relies on the event kinds running without gaps from 0 to RATING. A kind added after
        // RATING would go unchecked until this bound is moved.
        for (int k = 0; k <= static_cast<int>(ANALYTICS_EVENTS_TYPE::RATING); ++k) {
            const auto kind = static_cast<ANALYTICS_EVENTS_TYPE>(k);
            bool named = false;
            for (const AnalyticsEvent& e : analytics.m_analyticsEvents)
                if (e.m_analyticsEventType == kind) {
                    // The first entry of a kind decides: if its name is empty, a later entry of
                    // the same kind with a name does not help.
                    named = !e.m_eventName.empty();
                    break;
                }
            if (!named) Add(file, "/m_analyticsEvents", std::string("no event name for ") + ToString(kind));
        }
        auto web = [&](const char* field, const std::string& address) {
            if (!address.empty() && address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
                Add(file, field, "not an http: or https: address");
        };
        web("/m_geolocationAddress", analytics.m_geolocationAddress);
        web("/m_collectorAddress", analytics.m_collectorAddress);
        if (!analytics.m_collectorAddress.empty() && analytics.m_appKey.empty())
            Add(file, "/m_appKey", kNoAppKey);
    }
    void CheckLeaderboardSettings() {
        LeaderboardSettings board;
        if (ReadConfig(board) && !board.m_serverUrl.empty() && board.m_appKey.empty())
            Add(root / "Config" / "LeaderboardSettings.json", "/m_appKey", kNoAppKey);
    }
    // Shared by the analytics and the leaderboard check, which both need a key only once a server
    // address is set.
    static constexpr const char* kNoAppKey =
        "empty while a server address is set: the server refuses the game with 401 (put the server's app key here)";

    // The art configuration: layers, backgrounds and atlases the layouts may name.
    void CheckArt() {
        const EnvironmentArtManager& config = artConfig;
        const fs::path configFile = root / "Config" / "EnvironmentArtManager.json";
        const bool haveConfig = haveArtConfig;
        // Names are added to these sets even when the entry itself has a problem, so a fault in
        // the config is reported there once and not again for each layout that uses the name.
        std::set<std::string> layers, backgrounds, atlasSprites;
        for (const auto& l : config.m_environtmentLayers) {
            // Compared as text, because the pieces of a layout name their layer by a string and
            // not by the enum.
            std::string name = EnvironmentLayerName(l.m_environtmentLayerType);
            if (l.m_environtmentLayerType == ENVIRONMENT_LAYER::NONE)
                Add(configFile, "/m_environtmentLayers", "a layer of type NONE");
            layers.insert(name);
        }
        for (size_t i = 0; i < config.m_backgrounds.size(); ++i) {
            const auto& b = config.m_backgrounds[i];
            backgrounds.insert(b.m_backgroundName);
            if (!sprites.count(b.m_backgroundSprite))
                Add(configFile, "/m_backgrounds/" + std::to_string(i) + "/m_backgroundSprite",
                    "no sprite \"" + b.m_backgroundSprite + "\" in Sprites");
        }
        for (size_t a = 0; a < config.m_arts.size(); ++a)
            for (size_t k = 0; k < config.m_arts[a].m_spriteAtlas.m_sprites.size(); ++k) {
                const std::string& sp = config.m_arts[a].m_spriteAtlas.m_sprites[k];
                atlasSprites.insert(sp);
                if (!sprites.count(sp))
                    Add(configFile, "/m_arts/" + std::to_string(a) + "/m_spriteAtlas/m_sprites/" + std::to_string(k),
                        "no sprite \"" + sp + "\" in Sprites");
            }
        for (const fs::path& f : JsonFiles("LevelArts")) {
            ArtStruct art;
            // Story layouts; the endless chunk fields may be left out.
            if (!Read(f, art, /*spelledOut=*/true, {"m_nodes", "m_startLimit", "m_endLimit"})) continue;
            // The name stays claimed by the first layout in file order; the later one is reported
            // but still gets the checks below.
            if (!layouts.insert(art.m_artName).second)
                Add(f, "/m_artName", "art name \"" + art.m_artName + "\" is used by another layout; the first one wins");
            if (!haveConfigFolder) continue;  // said once already
            Add(f, CheckStoryLayout(art, layers));
            if (!art.m_infiniteBackground.empty() && !backgrounds.count(art.m_infiniteBackground))
                Add(f, "/m_infiniteBackground", "background \"" + art.m_infiniteBackground + "\" is not configured");
            for (size_t i = 0; i < art.m_artInfos.size(); ++i) {
                const ArtInfo& info = art.m_artInfos[i];
                std::string at = "/m_artInfos/" + std::to_string(i);
                if (!layers.count(info.m_layer))
                    Add(f, at + "/m_layer", "layer \"" + info.m_layer + "\" is not configured");
                // The atlas test runs only for a sprite that exists, so a missing picture gives
                // one problem and not two.
                if (!sprites.count(info.m_artName))
                    Add(f, at + "/m_artName", "no sprite \"" + info.m_artName + "\" in Sprites");
                else if (haveConfig && !atlasSprites.count(info.m_artName))
                    Add(f, at + "/m_artName", "sprite \"" + info.m_artName + "\" is in no art atlas");
            }
        }
    }

    // Stage nodes refer to a template by its file name, so Enemies/Foo.json is the template "Foo".
    // One that fails to parse is not stored, and each node using it is then reported too.
    void CheckTemplates() {
        for (const fs::path& f : JsonFiles("Enemies")) {
            NodeStruct ns;
            if (!Read(f, ns, /*spelledOut=*/true)) continue;
            std::string name = f.stem().string();
            // The same checks the level editor runs before it saves a template.
            for (const TemplateProblem& p : CheckNodeTemplate(ns)) Add(f, p.field, p.message);
            Add(f, CheckTemplateMotion(ns));
            // Moved last, as the checks above still need the record.
            templates[name] = std::move(ns);
        }
        // Fewer make the stages repeat themselves.
        constexpr size_t kFewTemplates = 24;
        // Counts only the templates that could be read: 23 give the warning, 24 do not.
        if (templates.size() < kFewTemplates)
            Add(root / "Enemies", "(folder)", "only " + std::to_string(templates.size()) + " node templates", true);
    }

    void CheckStages() {
        // A multimap, because two files may claim the same stage number and both should still take
        // part in the checks across stages.
        std::multimap<int, std::pair<fs::path, Stage>> stages;
        // Keeps the first file for each number, for the duplicate message and the check for gaps
        // at the end.
        std::map<int, fs::path> numbers;
        for (const fs::path& f : JsonFiles("Stages")) {
            Stage s;
            if (!Read(f, s, /*spelledOut=*/true)) continue;
            for (const std::string& p : s.KeepSafeValues()) AddPointed(f, p);
            if (numbers.count(s.m_stageIndex))
                Add(f, "/m_stageIndex", "stage " + std::to_string(s.m_stageIndex) + " is already defined by " +
                                            numbers[s.m_stageIndex].filename().string());
            else
                numbers[s.m_stageIndex] = f;
            if (!s.m_stageArtName.empty() && !layouts.count(s.m_stageArtName))
                Add(f, "/m_stageArtName", "no art layout \"" + s.m_stageArtName + "\" in LevelArts");
            // Maps a node's m_index to its position in m_nodes. Links are written with the former
            // while the walk below works on positions. With a duplicate index the later node
            // replaces the earlier: index 5 at positions 0 and 3 resolves to 3.
            std::map<int, size_t> byIndex;
            for (size_t i = 0; i < s.m_nodes.size(); ++i) {
                const Node& n = s.m_nodes[i];
                std::string at = "/m_nodes/" + std::to_string(i);
                if (byIndex.count(n.m_index)) Add(f, at + "/m_index", "duplicate node index " + std::to_string(n.m_index));
                byIndex[n.m_index] = i;
                if (!templates.count(n.m_nodeName))
                    Add(f, at + "/m_nodeName", "no node template \"" + n.m_nodeName + "\" in Enemies");
                for (size_t k = 0; k < n.m_enemyTypes.size(); ++k)
                    if (!IsEnemyName(n.m_enemyTypes[k].m_enemyType))
                        Add(f, at + "/m_enemyTypes/" + std::to_string(k) + "/m_enemyType",
                            "unknown enemy kind \"" + n.m_enemyTypes[k].m_enemyType + "\"");
                if (n.m_collectible < 0 || n.m_collectible > 3)
                    Add(f, at + "/m_collectible", "collectible " + std::to_string(n.m_collectible) + " is not 0..3");
                if (n.m_nextNodes.size() > 2) Add(f, at + "/m_nextNodes", "more than two next nodes");
                // A link to itself is also found as a loop further down, so such a stage gets both
                // problems.
                for (int next : n.m_nextNodes)
                    if (next == n.m_index) Add(f, at + "/m_nextNodes", "a node cannot lead to itself");
            }
            // Needs a second pass, because a link may point to a node further down the list and
            // byIndex is complete only now.
            int ends = 0;
            for (size_t i = 0; i < s.m_nodes.size(); ++i) {
                const Node& n = s.m_nodes[i];
                std::string at = "/m_nodes/" + std::to_string(i);
                for (size_t k = 0; k < n.m_nextNodes.size(); ++k)
                    if (!byIndex.count(n.m_nextNodes[k]))
                        Add(f, at + "/m_nextNodes/" + std::to_string(k), "no node " + std::to_string(n.m_nextNodes[k]));
                // An end is a node with an empty link list. One whose links all lead to unknown
                // nodes is not counted as an end.
                if (n.m_nextNodes.empty()) {
                    ++ends;
                    if (n.m_isLevelStart) Add(f, at + "/m_isLevelStart", "the end node cannot start a level");
                }
            }
            if (ends != 1) Add(f, "/m_nodes", "a stage needs exactly one end node, found " + std::to_string(ends));
            // Links must never loop back: the branch walks of the game would not end.
            // Depth-first with a stack of its own: a chain of many thousand nodes is a valid stage.
            std::vector<char> state(s.m_nodes.size(), 0);  // 0 new, 1 on the path, 2 done
            bool loops = false;
            int loopsAt = 0;
            // Each node is tried as a start, since a loop may sit in a part that the earlier
            // starts do not reach. Nodes already done are skipped, so no node is expanded twice.
            for (size_t start = 0; start < s.m_nodes.size() && !loops; ++start) {
                if (state[start] != 0) continue;
                std::vector<std::pair<size_t, size_t>> path{{start, 0}};  // node, next link to follow
                state[start] = 1;
                while (!path.empty() && !loops) {
                    // These refer into the last element of path, and the push_back below may move
                    // it. Nothing may use them after that push; the next round binds them afresh.
                    auto& [at, link] = path.back();
                    const std::vector<int>& next = s.m_nodes[at].m_nextNodes;
                    // All links are followed, so no loop runs through this node and it can be met
                    // again without being walked.
                    if (link == next.size()) {
                        state[at] = 2;
                        path.pop_back();
                        continue;
                    }
                    // The link counter moves on before the descent, so on coming back the walk
                    // continues with the next link and does not repeat this one.
                    auto it = byIndex.find(next[link++]);
                    if (it == byIndex.end()) continue;
                    // Only a node on the current path closes a loop. With 1 to 2, 2 to 3 and 3 to
                    // 1, node 3 meets node 1 in state 1 and node 1 is reported. Branches that
                    // rejoin are fine: if 2 and 3 both lead to 4, node 4 is already in state 2
                    // when the second branch reaches it.
                    if (state[it->second] == 1) {
                        loops = true;
                        loopsAt = s.m_nodes[it->second].m_index;
                    } else if (state[it->second] == 0) {
                        state[it->second] = 1;
                        path.push_back({it->second, 0});
                    }
                }
            }
            // CheckStageCourse is called only for a stage whose links do not loop.
            if (loops)
                Add(f, "/m_nodes", "the links loop back through node " + std::to_string(loopsAt));
            else
                Add(f, CheckStageCourse(s, templates));
            if (std::none_of(s.m_nodes.begin(), s.m_nodes.end(), [](const Node& n) { return n.m_isLevelStart; }))
                Add(f, "/m_nodes", "no level start node");
            stages.emplace(s.m_stageIndex, std::make_pair(f, std::move(s)));
        }
        // Ordered by stage number through the multimap. The pointers stay valid because stages is
        // not changed after this point.
        std::vector<std::pair<std::string, const Stage*>> inOrder;
        for (const auto& [number, entry] : stages) inOrder.emplace_back(entry.first.filename().string(), &entry.second);
        // The position returned counts along inOrder, which has the same order as stages, so
        // stepping that far from begin finds the file. With no stages at all the problem is put on
        // the root.
        for (auto& [at, p] : CheckAcrossStages(inOrder, templates))
            Add(stages.size() ? std::next(stages.begin(), static_cast<long>(at))->second.first : root, p.field, p.message, p.warning);
        long long expected = 1;  // a stage number may be INT_MAX
        for (auto& [number, file] : numbers) {
            // Expected follows the number just found, so one gap gives one problem: stages 1, 2,
            // 5, 6 report only 5, with 3 expected.
            if (number != expected)
                Add(file, "/m_stageIndex", "stage numbers must run 1, 2, 3...: expected " + std::to_string(expected) +
                                               ", found " + std::to_string(number));
            expected = static_cast<long long>(number) + 1;
        }
        // Also reached when stage files exist but none of them could be read.
        if (numbers.empty()) Add(root / "Stages", "(folder)", "no stage files");
    }
};

}  // namespace

// Entries of level Info are dropped. The rest keep the default warning = false, so even a logged
// warning counts as a full problem.
std::vector<ContentProblem> LoggedProblems(const LogCapture& _cap, const std::string& _fileKey, const std::string& _shown) {
    std::vector<ContentProblem> out;
    for (const LogEntry& e : _cap.Entries()) {
        if (e.level == LogLevel::Info) continue;
        std::string msg = e.message;
        std::string prefix = _fileKey + ": ";
        // With the key "a.json", the message "a.json: /m_nodes/0: bad" is cut to "/m_nodes/0: bad"
        // and then split into field and message. A message without the prefix is kept whole.
        if (msg.rfind(prefix, 0) == 0) msg = msg.substr(prefix.size());
        size_t colon = msg.find(": ");
        // Only text that begins with a slash is taken as a pointer. Otherwise a colon in an
        // ordinary sentence would turn its first half into a field name.
        if (colon != std::string::npos && !msg.empty() && msg[0] == '/')
            out.push_back({_shown, msg.substr(0, colon), msg.substr(colon + 2)});
        else
            out.push_back({_shown, "(file)", msg});
    }
    return out;
}

std::vector<ContentProblem> ValidateContent(const fs::path& root) {
    Validator v;
    std::error_code ec;
    // Resolves links and relative parts first, because the shown names need a real parent folder,
    // which a root such as "." does not have.
    v.root = fs::weakly_canonical(root, ec);
    // Taken when the path cannot be resolved on disk, for instance through a looping link; this
    // form works mainly on the text of the path.
    if (ec) v.root = fs::absolute(root, ec).lexically_normal();
    v.CollectSprites();
    v.CheckConfigs();
    v.CheckTemplates();
    v.CheckArt();
    v.CheckStages();
    v.CheckSpritesNamed();
    // Has to come after CheckConfigs, which collects the skin texts in dataKeys.
    std::vector<std::string> keys = UsedLocalizationKeys();
    keys.insert(keys.end(), v.dataKeys.begin(), v.dataKeys.end());
    for (auto& p : CheckLocalization(v.root, keys)) v.problems.push_back(std::move(p));
    for (auto& p : CheckSoundContent(v.root)) v.problems.push_back(std::move(p));
    for (auto& p : CheckEndlessContent(v.root)) v.problems.push_back(std::move(p));
    for (auto& p : CheckEngagementContent(v.root)) v.problems.push_back(std::move(p));
    for (auto& p : CheckCutsceneAndPopupContent(v.root)) v.problems.push_back(std::move(p));
    for (auto& p : CheckGeckoMaterials(v.root)) v.problems.push_back(std::move(p));
    // Holds warnings as well as errors in the order the passes found them, so a caller has to look
    // at the warning flag and not just at whether the list is empty.
    return v.problems;
}

}  // namespace gecko
