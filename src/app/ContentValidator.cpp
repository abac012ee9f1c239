#include "app/ContentValidator.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/LocalizationCheck.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "story/LevelData.h"
#include "world/ArtStruct.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

namespace {

namespace fs = std::filesystem;

struct Validator {
    fs::path root;
    std::vector<ContentProblem> problems;

    void Add(const fs::path& file, std::string field, std::string message) {
        problems.push_back({fs::relative(file, root.parent_path()).generic_string(), std::move(field), std::move(message)});
    }

    std::vector<fs::path> JsonFiles(const std::string& folder) {
        std::vector<fs::path> out;
        std::error_code ec;
        fs::path dir = root / folder;
        if (!fs::is_directory(dir, ec)) return out;
        for (auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() && (e.path().extension() == ".json" || e.path().extension() == ".txt"))
                out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Reads a record with the game's reader; every error it logs becomes a problem of this file.
    template <class T>
    bool Read(const fs::path& file, T& out) {
        LogCapture cap;
        bool ok = ParseRecord(ReadAll(file), out, file.generic_string());
        for (const LogEntry& e : cap.Entries()) {
            if (e.level == LogLevel::Info) continue;
            std::string msg = e.message;
            std::string prefix = file.generic_string() + ": ";
            if (msg.rfind(prefix, 0) == 0) msg = msg.substr(prefix.size());
            size_t colon = msg.find(": ");
            if (colon != std::string::npos && !msg.empty() && msg[0] == '/')
                Add(file, msg.substr(0, colon), msg.substr(colon + 2));
            else
                Add(file, "(file)", msg);
        }
        return ok;
    }

    static bool IsEnemyName(const std::string& n) {
        return n == "NONE" || ParseEnemyType(n) != ENEMY_TYPE::NONE;
    }

    std::map<std::string, NodeStruct> templates;
    std::set<std::string> layouts;
    std::set<std::string> sprites;

    void CollectSprites() {
        std::error_code ec;
        fs::path dir = root / "Sprites";
        if (!fs::is_directory(dir, ec)) return;
        for (auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() && (e.path().extension() == ".svg" || e.path().extension() == ".png"))
                sprites.insert(e.path().stem().string());
    }

    // The art configuration: layers, backgrounds and atlases the layouts may name.
    void CheckArt() {
        EnvironmentArtManager config;
        fs::path configFile = root / "Config" / "EnvironmentArtManager.json";
        std::error_code ec;
        bool haveConfig = fs::is_regular_file(configFile, ec);
        if (haveConfig) Read(configFile, config);
        std::set<std::string> layers, backgrounds, atlasSprites;
        for (const auto& l : config.m_environtmentLayers) {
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
            if (!Read(f, art)) continue;
            layouts.insert(art.m_artName);
            if (!art.m_infiniteBackground.empty() && !backgrounds.count(art.m_infiniteBackground))
                Add(f, "/m_infiniteBackground", "background \"" + art.m_infiniteBackground + "\" is not configured");
            for (size_t i = 0; i < art.m_artInfos.size(); ++i) {
                const ArtInfo& info = art.m_artInfos[i];
                std::string at = "/m_artInfos/" + std::to_string(i);
                if (!layers.count(info.m_layer))
                    Add(f, at + "/m_layer", "layer \"" + info.m_layer + "\" is not configured");
                if (!sprites.count(info.m_artName))
                    Add(f, at + "/m_artName", "no sprite \"" + info.m_artName + "\" in Sprites");
                else if (haveConfig && !atlasSprites.count(info.m_artName))
                    Add(f, at + "/m_artName", "sprite \"" + info.m_artName + "\" is in no art atlas");
            }
        }
    }

    void CheckTemplates() {
        for (const fs::path& f : JsonFiles("Enemies")) {
            NodeStruct ns;
            if (!Read(f, ns)) continue;
            std::string name = f.stem().string();
            for (size_t p = 0; p < ns.m_paths.size(); ++p) {
                size_t n = ns.m_paths[p].m_path.size();
                if (n < 3 || (n % 3 != 0 && n % 3 != 1))
                    Add(f, "/m_paths/" + std::to_string(p) + "/m_path",
                        std::to_string(n) + " points is not a Bezier point list (3n closed or 3n+1 open)");
            }
            for (size_t e = 0; e < ns.m_enemies.size(); ++e) {
                const EnemyInfo& en = ns.m_enemies[e];
                std::string at = "/m_enemies/" + std::to_string(e);
                if (!IsEnemyName(en.m_enemyType)) Add(f, at + "/m_enemyType", "unknown enemy kind \"" + en.m_enemyType + "\"");
                if (en.m_endPathInstruction != "Loop" && en.m_endPathInstruction != "Reverse")
                    Add(f, at + "/m_endPathInstruction", "unknown end-of-path rule \"" + en.m_endPathInstruction + "\"");
                if (en.m_selectedPath < 0 || static_cast<size_t>(en.m_selectedPath) >= ns.m_paths.size())
                    Add(f, at + "/m_selectedPath", "no path " + std::to_string(en.m_selectedPath));
            }
            templates[name] = std::move(ns);
        }
    }

    void CheckStages() {
        std::map<int, fs::path> numbers;
        for (const fs::path& f : JsonFiles("Stages")) {
            Stage s;
            if (!Read(f, s)) continue;
            if (numbers.count(s.m_stageIndex))
                Add(f, "/m_stageIndex", "stage " + std::to_string(s.m_stageIndex) + " is already defined by " +
                                            numbers[s.m_stageIndex].filename().string());
            else
                numbers[s.m_stageIndex] = f;
            if (!s.m_stageArtName.empty() && !layouts.count(s.m_stageArtName))
                Add(f, "/m_stageArtName", "no art layout \"" + s.m_stageArtName + "\" in LevelArts");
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
                for (int next : n.m_nextNodes)
                    if (next == n.m_index) Add(f, at + "/m_nextNodes", "a node cannot lead to itself");
            }
            int ends = 0;
            for (size_t i = 0; i < s.m_nodes.size(); ++i) {
                const Node& n = s.m_nodes[i];
                std::string at = "/m_nodes/" + std::to_string(i);
                for (size_t k = 0; k < n.m_nextNodes.size(); ++k)
                    if (!byIndex.count(n.m_nextNodes[k]))
                        Add(f, at + "/m_nextNodes/" + std::to_string(k), "no node " + std::to_string(n.m_nextNodes[k]));
                if (n.m_nextNodes.empty()) {
                    ++ends;
                    if (n.m_isLevelStart) Add(f, at + "/m_isLevelStart", "the end node cannot start a level");
                }
            }
            if (ends != 1) Add(f, "/m_nodes", "a stage needs exactly one end node, found " + std::to_string(ends));
            // Links must never loop back: the branch walks of the game would not end.
            std::map<int, int> state;  // 0 new, 1 on the path, 2 done
            std::function<bool(int)> cyclic = [&](int idx) {
                int& st = state[idx];
                if (st == 1) return true;
                if (st == 2) return false;
                st = 1;
                auto it = byIndex.find(idx);
                if (it != byIndex.end())
                    for (int next : s.m_nodes[it->second].m_nextNodes)
                        if (byIndex.count(next) && cyclic(next)) return true;
                state[idx] = 2;
                return false;
            };
            for (const Node& n : s.m_nodes)
                if (cyclic(n.m_index)) {
                    Add(f, "/m_nodes", "the links loop back through node " + std::to_string(n.m_index));
                    break;
                }
            if (std::none_of(s.m_nodes.begin(), s.m_nodes.end(), [](const Node& n) { return n.m_isLevelStart; }))
                Add(f, "/m_nodes", "no level start node");
        }
        int expected = 1;
        for (auto& [number, file] : numbers) {
            if (number != expected)
                Add(file, "/m_stageIndex", "stage numbers must run 1, 2, 3...: expected " + std::to_string(expected) +
                                               ", found " + std::to_string(number));
            expected = number + 1;
        }
        if (numbers.empty()) Add(root / "Stages", "(folder)", "no stage files");
    }
};

}  // namespace

std::vector<ContentProblem> ValidateContent(const fs::path& root) {
    Validator v;
    v.root = fs::weakly_canonical(root);
    v.CollectSprites();
    v.CheckTemplates();
    v.CheckArt();
    v.CheckStages();
    for (auto& p : CheckLocalization(v.root)) v.problems.push_back(std::move(p));
    return v.problems;
}

}  // namespace gecko
