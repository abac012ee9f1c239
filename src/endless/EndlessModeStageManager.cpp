/*
 * Loads the endless tables and stage configurations from resources, keeps the selected stage, and
 * draws nodes, shapes and collectibles at random. Init has to load the configurations before a
 * selection can find its match, since SelectEndlessStage searches the loaded list and copies the
 * stage it settles on. The drawing methods then work from that copy and from the tables. Gaps in
 * the data lead to a nearby choice or an empty result instead of stopping the run.
 */
#include "endless/EndlessModeStageManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/resources/JsonRecord.h"

namespace gecko {

namespace {

// A function-local static is built on first use, so folders can be registered from other static
// initialisers in any order.
std::map<std::string, std::string>& FolderRegistry() {
    static std::map<std::string, std::string> registry;
    return registry;
}

// Keeps what follows the last "Resources/": "Assets/Resources/Stages/One" loads "Stages/One". A
// path that ends right there returns nothing instead of asking for a folder with an empty name.
std::vector<TextAsset> LoadFromProjectPath(const std::string& path) {
    static const std::string kResources = "Resources/";
    size_t at = path.rfind(kResources);
    if (at == std::string::npos) return {};
    std::string folder = path.substr(at + kResources.size());
    if (folder.empty()) return {};
    return Resources::LoadAllText(folder);
}

// Reported once per key for the whole process: a broken table must not flood a long run's log.
bool FirstReport(const std::string& key) {
    // Init does not clear this set, so a gap that is still there after the tables are reread is
    // not logged again.
    static std::set<std::string> seen;
    return seen.insert(key).second;
}

}  // namespace

namespace Folder {

// The path is tried first; only when it yields no assets does the guid lead to a registered path.
// A path without "Resources/" returns before that lookup, so a registered guid cannot rescue it.
std::vector<TextAsset> LoadFolder(const FolderInfo& _folder) {
    if (_folder.path.find("Resources/") == std::string::npos) {
        Log::Error("The folder at path " + _folder.path + " must be located in Resources if you want to load it.");
        return {};
    }
    std::vector<TextAsset> assets = LoadFromProjectPath(_folder.path);
    if (!assets.empty()) return assets;
    auto it = FolderRegistry().find(_folder.guid);
    if (it != FolderRegistry().end()) return LoadFromProjectPath(it->second);
    return {};
}

void RegisterFolder(const std::string& _guid, const std::string& _path) { FolderRegistry()[_guid] = _path; }
void ClearFolderRegistry() { FolderRegistry().clear(); }

// The slash is kept, so "a/b/c" gives "a/b/" and a file name can be appended directly. A string
// without a slash gives an empty one, and one that already ends in a slash comes back unchanged.
std::string WithoutLastFolder(const std::string& _s) {
    size_t at = _s.rfind('/');
    return at == std::string::npos ? std::string() : _s.substr(0, at + 1);
}

std::string WithoutFileName(const std::string& _s) { return WithoutLastFolder(_s); }

}  // namespace Folder

void EndlessModeStageManager::Init() {
    LoadNodeSelectionList("NodeList");
    LoadNodeComplexityList("Complexity");
    LoadEndlessStages();
    // A run chosen before the configurations were (re)read plays the fresh configuration.
    if (m_isEndlessModeEnabled) SelectEndlessStage(m_currentStageIndex);
}

namespace {

// One table at "EndlessMode/<name>": missing is logged and leaves the table as it was;
// read with empty rows is logged too (the generator then falls back, see GetFamily).
template <class T, class Rows>
void LoadTable(const std::string& _fileName, std::optional<T>& _out, Rows _rows, const char* _emptyMessage) {
    const std::string path = std::string("EndlessMode") + "/" + _fileName;
    std::optional<std::string> text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Cannot find file: " + path);
        return;
    }
    // Parsing goes into a fresh table so that no row of an earlier load is left among the new
    // ones. A table without rows still replaces the old one; only a missing file keeps it.
    T table;
    ParseRecord(*text, table, path + ".json");
    if (_rows(table).empty()) Log::Error(path + ".json: " + _emptyMessage);
    _out = std::move(table);
}

}  // namespace

void EndlessModeStageManager::LoadNodeSelectionList(const std::string& _fileName) {
    LoadTable(_fileName, m_nodeSelectionList, [](const NodeSelectionList& t) -> const auto& { return t.m_nodes; },
              "the node list has no nodes (m_nodes is empty)");
}

void EndlessModeStageManager::LoadNodeComplexityList(const std::string& _fileName) {
    LoadTable(_fileName, m_nodeComplexity, [](const EndlessModeComplexity& t) -> const auto& { return t.complexities; },
              "the complexity table has no entries (complexities is empty)");
}

void EndlessModeStageManager::LoadEndlessStages() {
    // The list is emptied before reading, unlike the two tables, which survive a missing file. The
    // selected stage is a separate copy and stays as it was until SelectEndlessStage runs again.
    m_endlessStages.clear();
    for (const TextAsset& a : Resources::LoadAllText(STAGES_PATH)) {
        EndlessStageSO stage;
        const std::string file = std::string(STAGES_PATH) + a.name + ".json";
        ParseRecord(a.text, stage, file);
        // Kept so that later log messages can name the file a bad setting came from.
        stage.m_sourceFile = file;
        m_endlessStages.push_back(std::move(stage));
    }
    if (m_endlessStages.empty()) Log::Error(std::string(STAGES_PATH) + ": no endless stage configuration");
}

// The index and the enabled flag are set before the search and hold even when no stage matches,
// which lets Init repeat the selection once configurations are there. If two configurations share
// a stage type, the first one loaded wins.
void EndlessModeStageManager::SelectEndlessStage(int _stageIndex) {
    m_currentStageIndex = _stageIndex;
    m_isEndlessModeEnabled = true;
    m_currentEndlessStage.reset();
    for (const EndlessStageSO& s : m_endlessStages)
        if (s.m_stageType == _stageIndex) {
            m_currentEndlessStage = s;
            return;
        }
    // Nearest valid choice: the first configured stage, so a run can still be built.
    if (!m_endlessStages.empty()) {
        Log::Error(std::string(STAGES_PATH) + ": no endless stage of stage type " + std::to_string(_stageIndex) +
                   "; playing " + m_endlessStages.front().m_sourceFile);
        // m_currentStageIndex still holds the requested number, so after this fallback it can
        // differ from the m_stageType of the stage being played.
        m_currentEndlessStage = m_endlessStages.front();
    }
}

void EndlessModeStageManager::LoadEndlessMode(int _stageIndex) {
    if (m_initWalletPostMatch) m_initWalletPostMatch();
    // Selected before the scene starts, so that code in the new scene already finds the stage.
    SelectEndlessStage(_stageIndex);
    if (m_startScene)
        m_startScene(GAMEPLAY_SCENE);
    else if (Engine::HasCurrent())
        Engine::Current().LoadScene(GAMEPLAY_SCENE);
}

// Plays the stage selected earlier, with its copied configuration; neither the wallet hook nor
// m_startScene is called.
void EndlessModeStageManager::ReplayEndlessMode() {
    m_isEndlessModeEnabled = true;
    if (Engine::HasCurrent()) Engine::Current().LoadScene(GAMEPLAY_SCENE);
}

// The pointer leads into the stored copy, so don't keep it across SelectEndlessStage, which resets
// that copy.
const EndlessStageSO* EndlessModeStageManager::GetCurrentStageSO() const {
    return m_currentEndlessStage ? &*m_currentEndlessStage : nullptr;
}

std::vector<TextAsset> EndlessModeStageManager::GetStageArtFiles() const {
    const EndlessStageSO* s = GetCurrentStageSO();
    return s ? Folder::LoadFolder(s->m_stageArtFolder) : std::vector<TextAsset>{};
}

std::vector<std::string> EndlessModeStageManager::GetStageNodes() const {
    const EndlessStageSO* s = GetCurrentStageSO();
    if (!s || s->m_difficulties.size() < 4) return {};
    return s->m_difficulties[3].m_nodes;
}

NodeSelection EndlessModeStageManager::GetRandomNode() const {
    if (!m_nodeSelectionList || m_nodeSelectionList->m_nodes.empty()) return {};
    const auto& nodes = m_nodeSelectionList->m_nodes;
    // The size is passed as the upper bound, so the index relies on Range leaving that bound out.
    return nodes[static_cast<size_t>(Random::Range(0, static_cast<int>(nodes.size())))];
}

// Filters the nodes by complexity and shape, draws one of them and returns all candidates of its
// family. Since a node is drawn and not a family number, larger families come up more often: with
// three nodes in family 1 and one in family 2, family 1 has a 75 % chance. _currentFamily is
// written only when a node was found.
std::vector<NodeSelection> EndlessModeStageManager::GetFamily(int _complexity, int _shape, int& _currentFamily) const {
    static const std::vector<NodeSelection> kNone;
    const std::vector<NodeSelection>& all = m_nodeSelectionList ? m_nodeSelectionList->m_nodes : kNone;
    auto collect = [&](auto pred) {
        std::vector<NodeSelection> out;
        for (const NodeSelection& n : all)
            if (pred(n)) out.push_back(n);
        return out;
    };
    std::vector<NodeSelection> candidates =
        collect([&](const NodeSelection& n) { return n.m_complexity == _complexity && n.m_pathShape == _shape; });
    if (candidates.empty() && !all.empty()) {
        // Nearest valid choice: the same shape at the closest complexity (lower first), else the
        // closest complexity in any shape.
        int best = -1;
        bool sameShape = false;
        for (const NodeSelection& n : all) {
            bool shapeMatch = n.m_pathShape == _shape;
            int d = std::abs(n.m_complexity - _complexity);
            int bd = best < 0 ? 0 : std::abs(best - _complexity);
            // A matching shape outranks any distance, then the smaller distance wins, then the
            // lower complexity. Asked for complexity 4 and shape 2, with nodes of complexity/shape
            // 3/1, 6/2 and 2/2 in that order: 3 is taken first, 6 replaces it for its shape, and 2
            // replaces 6 because both are 2 away and 2 is lower.
            bool better = best < 0 || (shapeMatch && !sameShape) ||
                          (shapeMatch == sameShape && (d < bd || (d == bd && n.m_complexity < best)));
            if (better) {
                best = n.m_complexity;
                sameShape = shapeMatch;
            }
        }
        // This cannot come back empty, as best was read from a node in the list. Without a shape
        // match it may mix several shapes.
        candidates = collect([&](const NodeSelection& n) {
            return n.m_complexity == best && (!sameShape || n.m_pathShape == _shape);
        });
        if (FirstReport("family " + std::to_string(_complexity) + "/" + std::to_string(_shape)))
            Log::Error("EndlessMode/NodeList.json: no node of complexity " + std::to_string(_complexity) +
                       " and path shape " + std::to_string(_shape) + "; using complexity " + std::to_string(best) +
                       (sameShape ? " with the same shape" : " in any shape"));
    }
    if (candidates.empty()) {
        if (FirstReport("family none"))
            Log::Error("EndlessMode/NodeList.json: no node to choose from (the node list is missing or empty)");
        return {};
    }
    const NodeSelection& pick = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
    _currentFamily = pick.m_family;
    const int family = pick.m_family;
    std::vector<NodeSelection> out;
    for (const NodeSelection& n : candidates)
        if (n.m_family == family) out.push_back(n);
    return out;
}

NodeSelection EndlessModeStageManager::GetRandomNodeByFamily(const std::vector<NodeSelection>& _list) const {
    if (_list.empty()) return {};
    return _list[static_cast<size_t>(Random::Range(0, static_cast<int>(_list.size())))];
}

// Moves from m_min towards m_max as the score nears m_maxNodeCount, then takes off the share given
// by _initialSpeedMultiplier. With a range of 1 to 2, a node count of 200 and a score of 50,
// progress is 25 and v is 1.25; a share of 0.2 leaves 1.0. Progress has no upper limit, so scores
// above m_maxNodeCount go past m_max.
float EndlessModeStageManager::GetNodeSpeedMultiplier(const NodeSelection& _node, int _currentScore,
                                                      float _initialSpeedMultiplier) const {
    // A zero at either end means the node has no speed range; the initial share is not taken off
    // then.
    if (_node.m_max == 0.f || _node.m_min == 0.f) return 1.f;
    // A zero node count for 100 % would divide by zero: the speed then stays at its minimum.
    float progress = m_maxNodeCount > 0 ? 100.f / static_cast<float>(m_maxNodeCount) * static_cast<float>(_currentScore) : 0.f;
    float v = _node.m_min + (_node.m_max - _node.m_min) / 100.f * progress;
    return v - v * _initialSpeedMultiplier;
}

// Reads the m_sets value of the stage's entry at the given complexity; -1 says there is no further
// level. With m_sets of 3 and 5, complexity 1 gives 5 and complexity 2 gives -1.
int EndlessModeStageManager::GetMaxComplexity(int _currentComplexity) const {
    const EndlessStageSO* s = GetCurrentStageSO();
    const int stageType = s ? s->m_stageType : m_currentStageIndex;
    if (!m_nodeComplexity || m_nodeComplexity->complexities.empty()) {
        if (FirstReport("complexity table"))
            Log::Error("EndlessMode/Complexity.json: no complexity table; complexity stays at its level");
        return -1;
    }
    const auto& rows = m_nodeComplexity->complexities;
    // The stage type is the index itself, so type 1 reads the second entry. Negative types read
    // the first, and types past the end the last.
    size_t row = static_cast<size_t>(std::max(stageType, 0));
    if (row >= rows.size()) {
        if (FirstReport("complexity row " + std::to_string(stageType)))
            Log::Error("EndlessMode/Complexity.json: no entry for stage type " + std::to_string(stageType) +
                       "; using the last entry");
        row = rows.size() - 1;
    }
    const std::vector<int>& sets = rows[row].m_sets;
    if (_currentComplexity < 0 || static_cast<size_t>(_currentComplexity) >= sets.size()) {
        if (FirstReport("complexity sets " + std::to_string(row) + "/" + std::to_string(_currentComplexity)))
            Log::Error("EndlessMode/Complexity.json: entry " + std::to_string(row) + " has no m_sets value for complexity " +
                       std::to_string(_currentComplexity) + "; complexity " + std::to_string(_currentComplexity) +
                       " is treated as final");
        return -1;
    }
    return sets[static_cast<size_t>(_currentComplexity)];
}

// Draws from the shapes that have nodes when the stage says "all" or no stage is selected,
// otherwise from the stage's comma-separated list. Both ways avoid the current shape as long as
// there is another to take.
int EndlessModeStageManager::GetRandomShape(int _currentShape, int _currentComplexity) const {
    const EndlessStageSO* s = GetCurrentStageSO();
    const std::string shapes = s ? s->m_availableShapes : std::string("all");
    if (shapes == "all") {
        // Only shapes that have nodes at this complexity; drawing blindly would spin forever
        // when the table offers none.
        std::vector<int> options;
        for (int shape = 1; shape <= NUMBER_OF_SHAPES; ++shape) {
            if (shape == _currentShape) continue;
            bool any = false;
            if (m_nodeSelectionList)
                for (const NodeSelection& n : m_nodeSelectionList->m_nodes)
                    if (n.m_complexity == _currentComplexity && n.m_pathShape == shape) any = true;
            if (any) options.push_back(shape);
        }
        if (options.empty()) {
            if (FirstReport("shape " + std::to_string(_currentComplexity)))
                Log::Error("EndlessMode/NodeList.json: no other path shape than " + std::to_string(_currentShape) +
                           " has nodes at complexity " + std::to_string(_currentComplexity) + "; keeping the shape");
            return _currentShape;
        }
        return options[static_cast<size_t>(Random::Range(0, static_cast<int>(options.size())))];
    }
    std::vector<int> listed;
    size_t start = 0;
    // The bound is inclusive so that the piece after the last comma is read too, even an empty
    // one. For "1,3" start goes 0, 2, 4 and the loop ends; "1," yields "1" and an empty piece,
    // which is skipped.
    while (start <= shapes.size()) {
        size_t end = shapes.find(',', start);
        if (end == std::string::npos) end = shapes.size();
        std::string tok = shapes.substr(start, end - start);
        char* rest = nullptr;
        long v = std::strtol(tok.c_str(), &rest, 10);
        // The whole piece must be a number, so "2x" is refused. strtol skips leading blanks, which
        // is why "1, 2" works.
        if (!tok.empty() && rest && *rest == '\0' && v >= 1 && v <= NUMBER_OF_SHAPES)
            listed.push_back(static_cast<int>(v));
        else if (FirstReport("shapes " + shapes))
            Log::Error((s ? s->m_sourceFile : std::string("endless stage")) + ": m_availableShapes \"" + shapes +
                       "\" lists \"" + tok + "\", which is not a shape from 1 to 3; it is skipped");
        start = end + 1;
    }
    if (listed.empty()) return _currentShape;
    int pick = listed[static_cast<size_t>(Random::Range(0, static_cast<int>(listed.size())))];
    // Without this test a list such as "2,2" would redraw forever while the shape is 2. Listed
    // shapes are not checked against the node table; GetFamily's fallback covers one without nodes
    // at this complexity.
    bool allSame = std::all_of(listed.begin(), listed.end(), [&](int v) { return v == _currentShape; });
    while (pick == _currentShape && !allSame)
        pick = listed[static_cast<size_t>(Random::Range(0, static_cast<int>(listed.size())))];
    return pick;
}

// Each call is a new draw, so store the result if it has to be compared with several bounds.
int EndlessModeStageManager::GetCollectibleProbability() const { return Random::Range(0, MAX_COLLECTIBLE_PROBABILITY); }

CollectibleInfo EndlessModeStageManager::GetRandomCollectible() const {
    // With nothing configured the caller gets a default CollectibleInfo, not an error.
    if (m_collectibles.empty()) return {};
    return m_collectibles[static_cast<size_t>(Random::Range(0, static_cast<int>(m_collectibles.size())))];
}

void EndlessModeStageManager::IsEndlessModeCheatBtnActivated(GameObject* _button) const {
#ifdef NDEBUG
    // Hides the button in builds with NDEBUG; other builds leave its state alone.
    if (_button) _button->SetActive(false);
#else
    (void)_button;
#endif
}

}  // namespace gecko
