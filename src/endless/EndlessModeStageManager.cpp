/*
 * Loads the endless mode's node list, complexity table and stage configurations, repairs values
 * out of range, and answers the random and pacing queries a run is built from. Init reads the
 * tables first and then selects the stage again if the mode is enabled, because the selected stage
 * is a copy that a reload does not touch. The stage-dependent queries read that copy through
 * GetCurrentStageSO and have a fallback for when none is selected. Where a node or complexity row
 * has no exact match, a substitute is used and reported once per process.
 */
#include "endless/EndlessModeStageManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/resources/JsonRecord.h"

namespace gecko {

namespace {

std::map<std::string, std::string>& FolderRegistry() {
    static std::map<std::string, std::string> registry;
    return registry;
}

std::vector<TextAsset> LoadFromProjectPath(const std::string& path) {
    static const std::string kResources = "Resources/";
    // The last "Resources/" counts, so "A/Resources/B/Resources/C" loads folder "C". A path that
    // ends right after it names no subfolder and yields nothing.
    size_t at = path.rfind(kResources);
    if (at == std::string::npos) return {};
    std::string folder = path.substr(at + kResources.size());
    if (folder.empty()) return {};
    return Resources::LoadAllText(folder);
}

// Reported once per key for the whole process: a broken table must not flood a long run's log.
bool FirstReport(const std::string& key) {
    static std::set<std::string> seen;
    // The insert both tests and records the key: second is true only when the key was not yet in
    // the set.
    return seen.insert(key).second;
}

}  // namespace

namespace Folder {

std::vector<TextAsset> LoadFolder(const FolderInfo& _folder) {
    if (_folder.path.find("Resources/") == std::string::npos) {
        Log::Error("The folder at path " + _folder.path + " must be located in Resources if you want to load it.");
        return {};
    }
    std::vector<TextAsset> assets = LoadFromProjectPath(_folder.path);
    if (!assets.empty()) return assets;
    // Reached when the path is well formed but gave no assets. The guid then leads to the
    // registered path, which is tried once; a registered path without "Resources/" simply gives an
    // empty result.
    auto it = FolderRegistry().find(_folder.guid);
    if (it != FolderRegistry().end()) return LoadFromProjectPath(it->second);
    return {};
}

// Registering a guid again replaces its earlier path.
void RegisterFolder(const std::string& _guid, const std::string& _path) { FolderRegistry()[_guid] = _path; }
void ClearFolderRegistry() { FolderRegistry().clear(); }

// Keeps the trailing slash: "a/b/c.json" gives "a/b/", and "a/b/" comes back unchanged because its
// last slash is already at the end. Without a slash the result is empty.
std::string WithoutLastFolder(const std::string& _s) {
    size_t at = _s.rfind('/');
    return at == std::string::npos ? std::string() : _s.substr(0, at + 1);
}

std::string WithoutFileName(const std::string& _s) { return WithoutLastFolder(_s); }

}  // namespace Folder

namespace {
std::string Num(float v) { return FormatFloatShortest(v); }
}  // namespace

std::vector<std::string> EndlessModeStageManager::KeepSafeValues() {
    std::vector<std::string> out;
    // The range 1 to most is inclusive. The message is built before v is overwritten, since it
    // quotes the rejected value.
    auto keep = [&](int& v, int most, int safe, const char* field, const char* consequence) {
        if (v >= 1 && v <= most) return;
        out.push_back(std::string(field) + ": " + std::to_string(v) + " is not 1 to " + std::to_string(most) + " (" +
                      consequence + "); using " + std::to_string(safe));
        v = safe;
    };
    // The replacements 300, 3 and 2 equal the member defaults in the header; change both together.
    keep(m_maxNodeCount, MAX_NODE_COUNT_LIMIT, 300, "/m_maxNodeCount", "the enemies would never speed up");
    keep(m_setSize, MAX_SET_LIMIT, 3, "/m_setSize", "a set would never end, nor would complexity rise");
    keep(m_shapeThreshold, MAX_SET_LIMIT, 2, "/m_shapeThreshold", "the path shape would never change");
    return out;
}

std::vector<std::string> EndlessStageSO::KeepSafeValues() {
    std::vector<std::string> out;
    for (size_t i = 0; i < m_difficulties.size(); ++i) {
        EndlessStageDifficulty& b = m_difficulties[i];
        const std::string at = "/m_difficulties/" + std::to_string(i);
        Vector2& band = b.m_minMaxScore;
        // A band of 50 to 10 becomes 10 to 50. The message comes before the swap, so it still
        // shows the configured order first.
        if (band.x > band.y) {
            out.push_back(at + "/m_minMaxScore: the band from " + Num(band.x) + " to " + Num(band.y) +
                          " is inverted and would never apply; using " + Num(band.y) + " to " + Num(band.x));
            std::swap(band.x, band.y);
        }
        float& p = b.m_collectibleProbability;
        // The negated test also catches NaN, which fails both comparisons. NaN then becomes 0, as
        // does -5, while 150 becomes 100.
        if (!(p >= 0.f && p <= 100.f)) {
            const float safe = p > 100.f ? 100.f : 0.f;
            out.push_back(at + "/m_collectibleProbability: chance " + Num(p) + " is not 0 to 100 percent; using " + Num(safe));
            p = safe;
        }
        float& most = b.m_maxCollectibles;
        // Same NaN-proof form as the probability check: 5000 becomes 1000, while negative values
        // and NaN become 0.
        if (!(most >= 0.f && most <= 1000.f)) {
            const float safe = most > 1000.f ? 1000.f : 0.f;
            out.push_back(at + "/m_maxCollectibles: " + Num(most) + " pickups per chunk is not 0 to 1000; using " + Num(safe));
            most = safe;
        }
    }
    return out;
}

std::vector<std::string> NodeSelectionList::KeepSafeValues() {
    std::vector<std::string> out;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        NodeSelection& n = m_nodes[i];
        // A zero end means "no speed-up" and is left alone.
        if (n.m_min == 0.f || n.m_max == 0.f || !(n.m_min > n.m_max)) continue;
        out.push_back("/m_nodes/" + std::to_string(i) + "/m_min: speed " + Num(n.m_min) + " at 0 % is above " + Num(n.m_max) +
                      " at 100 % (enemies would slow down and then run backwards); using " + Num(n.m_max) + " to " +
                      Num(n.m_min));
        // GetNodeSpeedMultiplier interpolates from m_min to m_max, so after the swap the speed
        // rises with the score. A row of 1.5 to 1.0 becomes 1.0 to 1.5.
        std::swap(n.m_min, n.m_max);
    }
    return out;
}

// Searches all numbers before trying the position, so a numbered row wins wherever it stands, and
// the first of two duplicates wins. The returned pointer refers into complexities and is valid
// only while that vector is unchanged.
const Complexity* EndlessModeComplexity::RowFor(int _stageType) const {
    for (const Complexity& c : complexities)
        if (c.m_stageIndex == _stageType + 1) return &c;
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. Stage type 2 may use the row at index 2 only if that row carries number 0.
    if (_stageType >= 0 && static_cast<size_t>(_stageType) < complexities.size()) {
        const Complexity& c = complexities[static_cast<size_t>(_stageType)];
        // Only an unnumbered row is taken by position: a numbered one belongs to its own stage.
        if (c.m_stageIndex == 0) return &c;
    }
    return nullptr;
}

// Only reports and changes no row; RowFor applies the same rules when a row is looked up.
std::vector<std::string> EndlessModeComplexity::Problems() const {
    std::vector<std::string> out;
    std::map<int, size_t> seen;
    for (size_t i = 0; i < complexities.size(); ++i) {
        const int n = complexities[i].m_stageIndex;
        const std::string at = "/complexities/" + std::to_string(i) + "/m_stageIndex";
        if (n == 0) {
            out.push_back(at + ": the row names no stage (1 to 4); it is taken for the stage at its position");
        } else if (n < 1 || n > 4) {
            // emplace does not overwrite, so seen keeps the first row of each number. That is the
            // row RowFor finds, and the one the message names.
            out.push_back(at + ": stage " + std::to_string(n) + " is not 1 to 4; no stage plays this row");
        } else if (!seen.emplace(n, i).second) {
            out.push_back(at + ": stage " + std::to_string(n) + " already has row " + std::to_string(seen[n]) +
                          "; this row is never played");
        }
    }
    return out;
}

// A missing table file leaves the earlier table in place, whereas the stage list is cleared before
// it is read again.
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
    // Parsing goes into a local table, and _out is replaced only at the end, once corrections have
    // been applied. Readers of the member never meet a half-checked table.
    T table;
    ParseRecord(*text, table, path + ".json");
    if (_rows(table).empty()) Log::Error(path + ".json: " + _emptyMessage);
    // Both checks are chosen at compile time by what T offers: NodeSelectionList has
    // KeepSafeValues and EndlessModeComplexity has Problems. A new table type needs neither to
    // compile here.
    if constexpr (requires { table.KeepSafeValues(); })
        for (const std::string& p : table.KeepSafeValues()) Log::ErrorOnce(path + ".json: " + p);
    if constexpr (requires { table.Problems(); })
        for (const std::string& p : table.Problems()) Log::ErrorOnce(path + ".json: " + p);
    _out = std::move(table);
}

}  // namespace

void EndlessModeStageManager::LoadNodeSelectionList(const std::string& _fileName) {
    // The explicit reference return type hands out the table's own vector; plain deduction would
    // copy it just to test for emptiness.
    LoadTable(_fileName, m_nodeSelectionList, [](const NodeSelectionList& t) -> const auto& { return t.m_nodes; },
              "the node list has no nodes (m_nodes is empty)");
}

void EndlessModeStageManager::LoadNodeComplexityList(const std::string& _fileName) {
    LoadTable(_fileName, m_nodeComplexity, [](const EndlessModeComplexity& t) -> const auto& { return t.complexities; },
              "the complexity table has no entries (complexities is empty)");
}

void EndlessModeStageManager::LoadEndlessStages() {
    // Without clearing, a repeated load would append every stage a second time. The selected stage
    // survives this, being a separate copy.
    m_endlessStages.clear();
    for (const TextAsset& a : Resources::LoadAllText(STAGES_PATH)) {
        EndlessStageSO stage;
        const std::string file = std::string(STAGES_PATH) + a.name + ".json";
        ParseRecord(a.text, stage, file);
        for (const std::string& p : stage.KeepSafeValues()) Log::ErrorOnce(file + ": " + p);
        // Set by hand because Reflect leaves this field out; later messages use it to name the
        // file at fault.
        stage.m_sourceFile = file;
        m_endlessStages.push_back(std::move(stage));
    }
    if (m_endlessStages.empty()) Log::Error(std::string(STAGES_PATH) + ": no endless stage configuration");
    // Every story stage unlocks its endless stage: one without a configuration plays another's.
    for (int type = 0; type < 4 && !m_endlessStages.empty(); ++type)
        if (std::none_of(m_endlessStages.begin(), m_endlessStages.end(),
                         [type](const EndlessStageSO& s) { return s.m_stageType == type; }))
            Log::ErrorOnce(std::string(STAGES_PATH) + ": no endless stage of stage type " + std::to_string(type) +
                           " (EndlessStage" + std::to_string(type + 1) + ".json); its runs play " +
                           m_endlessStages.front().m_sourceFile);
}

// m_currentStageIndex keeps the requested index even when another stage stands in. If 3 is
// requested and only type 0 is configured, GetCurrentStage returns 4 while the selected
// configuration has m_stageType 0.
void EndlessModeStageManager::SelectEndlessStage(int _stageIndex) {
    m_currentStageIndex = _stageIndex;
    m_isEndlessModeEnabled = true;
    // Clearing first makes GetCurrentStageSO return null when no stage is configured, instead of
    // the stage of an earlier run.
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
        m_currentEndlessStage = m_endlessStages.front();
    }
}

// The wallet hook runs first, and the stage and the endless switch are set before the scene is
// requested, because the play scene depends on them. An installed m_startScene replaces the direct
// engine load.
void EndlessModeStageManager::LoadEndlessMode(int _stageIndex) {
    if (m_initWalletPostMatch) m_initWalletPostMatch();
    SelectEndlessStage(_stageIndex);
    if (m_startScene)
        m_startScene(GAMEPLAY_SCENE);
    else if (Engine::HasCurrent())
        Engine::Current().LoadScene(GAMEPLAY_SCENE);
}

// Reuses the stage already selected: nothing is chosen again, the wallet hook is not called, and
// the scene is loaded directly through the engine.
void EndlessModeStageManager::ReplayEndlessMode() {
    m_isEndlessModeEnabled = true;
    if (Engine::HasCurrent()) Engine::Current().LoadScene(GAMEPLAY_SCENE);
}

// The pointer refers into the manager's own optional. Do not hold it across SelectEndlessStage or
// Init, which may replace the stage behind it.
const EndlessStageSO* EndlessModeStageManager::GetCurrentStageSO() const {
    return m_currentEndlessStage ? &*m_currentEndlessStage : nullptr;
}

std::vector<TextAsset> EndlessModeStageManager::GetStageArtFiles() const {
    const EndlessStageSO* s = GetCurrentStageSO();
    return s ? Folder::LoadFolder(s->m_stageArtFolder) : std::vector<TextAsset>{};
}

std::vector<std::string> EndlessModeStageManager::GetStageNodes() const {
    const EndlessStageSO* s = GetCurrentStageSO();
    // The nodes come from the fourth band, index 3, so a stage with fewer than four bands gives an
    // empty list.
    if (!s || s->m_difficulties.size() < 4) return {};
    return s->m_difficulties[3].m_nodes;
}

NodeSelection EndlessModeStageManager::GetRandomNode() const {
    if (!m_nodeSelectionList || m_nodeSelectionList->m_nodes.empty()) return {};
    const auto& nodes = m_nodeSelectionList->m_nodes;
    // Passing the size as the upper bound relies on Range excluding it; otherwise the index could
    // run past the end. The other random picks from lists here rely on the same.
    return nodes[static_cast<size_t>(Random::Range(0, static_cast<int>(nodes.size())))];
}

// Narrows the list in three steps: rows matching complexity and shape, or the nearest substitute;
// one random row that decides the family; then every candidate of that family. Drawing a row
// rather than a family gives families with more rows a greater chance.
std::vector<NodeSelection> EndlessModeStageManager::GetFamily(int _complexity, int _shape, int& _currentFamily) const {
    static const std::vector<NodeSelection> kNone;
    // The static empty list lets the reference bind to something lasting when no table is loaded.
    // Both branches are const lvalues, so the rows are not copied.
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
        // For complexity 3 and shape 1, take rows (2, shape 2), (5, shape 1) and (1, shape 1). The
        // first is taken as a start, the second replaces it because its shape matches, and the
        // third wins the tie at distance 2 for being lower. The result is complexity 1.
        for (const NodeSelection& n : all) {
            bool shapeMatch = n.m_pathShape == _shape;
            int d = std::abs(n.m_complexity - _complexity);
            int bd = best < 0 ? 0 : std::abs(best - _complexity);
            // A matching shape beats any distance, and once one is found, rows of other shapes can
            // no longer win. Among equals the smaller distance decides, then the lower complexity.
            bool better = best < 0 || (shapeMatch && !sameShape) ||
                          (shapeMatch == sameShape && (d < bd || (d == bd && n.m_complexity < best)));
            if (better) {
                best = n.m_complexity;
                sameShape = shapeMatch;
            }
        }
        // Collects all rows at the chosen complexity, not just the winner, so the family draw
        // still has a choice. Shapes may be mixed only when no row had the wanted one.
        candidates = collect([&](const NodeSelection& n) {
            return n.m_complexity == best && (!sameShape || n.m_pathShape == _shape);
        });
        if (FirstReport("family " + std::to_string(_complexity) + "/" + std::to_string(_shape)))
            Log::Error("EndlessMode/NodeList.json: no node of complexity " + std::to_string(_complexity) +
                       " and path shape " + std::to_string(_shape) + "; using complexity " + std::to_string(best) +
                       (sameShape ? " with the same shape" : " in any shape"));
    }
    // After the substitute search this is possible only with an empty node list. _currentFamily
    // then keeps the caller's value.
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

float EndlessModeStageManager::GetNodeSpeedMultiplier(const NodeSelection& _node, int _currentScore,
                                                      float _initialSpeedMultiplier) const {
    // An unset end gives a plain 1, to which _initialSpeedMultiplier is not applied.
    if (_node.m_max == 0.f || _node.m_min == 0.f) return 1.f;
    // A zero node count for 100 % would divide by zero: the speed then stays at its minimum.
    float progress = m_maxNodeCount > 0 ? 100.f / static_cast<float>(m_maxNodeCount) * static_cast<float>(_currentScore) : 0.f;
    // With m_maxNodeCount 300, score 150 and a range of 1 to 2, progress is 50 and v is 1.5.
    // Progress is not capped: score 600 gives 200 percent and a v of 3.
    float v = _node.m_min + (_node.m_max - _node.m_min) / 100.f * progress;
    // The initial multiplier is a fraction taken off: 0.2 turns 1.5 into 1.2, and 0 leaves it
    // unchanged.
    return v - v * _initialSpeedMultiplier;
}

// Looks up the m_sets entry for the current complexity in the stage's row. With sets of 2, 4, -1,
// complexity 1 gives 4; complexity 3 lies beyond the list and gives -1, the same value that marks
// a final complexity.
int EndlessModeStageManager::GetMaxComplexity(int _currentComplexity) const {
    const EndlessStageSO* s = GetCurrentStageSO();
    const int stageType = s ? s->m_stageType : m_currentStageIndex;
    if (!m_nodeComplexity || m_nodeComplexity->complexities.empty()) {
        if (FirstReport("complexity table"))
            Log::Error("EndlessMode/Complexity.json: no complexity table; complexity stays at its level");
        return -1;
    }
    const auto& rows = m_nodeComplexity->complexities;
    const Complexity* found = m_nodeComplexity->RowFor(stageType);
    if (!found) {
        if (FirstReport("complexity row " + std::to_string(stageType)))
            Log::Error("EndlessMode/Complexity.json: no row with m_stageIndex " + std::to_string(stageType + 1) +
                       " for stage type " + std::to_string(stageType) + "; using the last row");
        found = &rows.back();
    }
    // The subtraction is valid because found points into rows in either case, from RowFor or from
    // the last-row fallback. The index serves only the messages.
    const size_t row = static_cast<size_t>(found - rows.data());
    const std::vector<int>& sets = found->m_sets;
    if (_currentComplexity < 0 || static_cast<size_t>(_currentComplexity) >= sets.size()) {
        if (FirstReport("complexity sets " + std::to_string(row) + "/" + std::to_string(_currentComplexity)))
            Log::Error("EndlessMode/Complexity.json: entry " + std::to_string(row) + " has no m_sets value for complexity " +
                       std::to_string(_currentComplexity) + "; complexity " + std::to_string(_currentComplexity) +
                       " is treated as final");
        return -1;
    }
    return sets[static_cast<size_t>(_currentComplexity)];
}

// With "all", the draw is limited to shapes that have nodes at this complexity. An explicit list
// is not checked against the node list; GetFamily finds a substitute if such a shape has no nodes.
int EndlessModeStageManager::GetRandomShape(int _currentShape, int _currentComplexity) const {
    const EndlessStageSO* s = GetCurrentStageSO();
    const std::string shapes = s ? s->m_availableShapes : std::string("all");
    if (shapes == "all") {
        // Only shapes that have nodes at this complexity; drawing blindly would spin forever
        // when the table offers none.
        std::vector<int> options;
        for (int shape = 1; shape <= NUMBER_OF_SHAPES; ++shape) {
            // Leaving out the current shape here means one draw is enough. With nodes in shapes 1
            // and 2 and current shape 2, only 1 remains.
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
    // The comparison includes the end so that a last empty entry is seen: "1," yields "1" and then
    // an empty token, which is reported. For "1,2" start runs 0, 2, 4 and the loop stops.
    while (start <= shapes.size()) {
        size_t end = shapes.find(',', start);
        if (end == std::string::npos) end = shapes.size();
        std::string tok = shapes.substr(start, end - start);
        char* rest = nullptr;
        long v = std::strtol(tok.c_str(), &rest, 10);
        // The whole token must be a number, so "2x" and "2 " are rejected, while strtol skips
        // leading blanks and accepts " 2". The range is checked before the cast to int.
        if (!tok.empty() && rest && *rest == '\0' && v >= 1 && v <= NUMBER_OF_SHAPES)
            listed.push_back(static_cast<int>(v));
        else if (FirstReport("shapes " + shapes))
            Log::Error((s ? s->m_sourceFile : std::string("endless stage")) + ": m_availableShapes \"" + shapes +
                       "\" lists \"" + tok + "\", which is not a shape from 1 to 3; it is skipped");
        start = end + 1;
    }
    if (listed.empty()) return _currentShape;
    int pick = listed[static_cast<size_t>(Random::Range(0, static_cast<int>(listed.size())))];
    // Without this check the redraw below would never end for a list such as "2" or "2,2" when the
    // current shape is 2.
    bool allSame = std::all_of(listed.begin(), listed.end(), [&](int v) { return v == _currentShape; });
    // Draws until the shape changes. Repeated entries count each time, so in "1,1,3" shape 1 is
    // favoured.
    while (pick == _currentShape && !allSame)
        pick = listed[static_cast<size_t>(Random::Range(0, static_cast<int>(listed.size())))];
    return pick;
}

// Makes a new random draw on each call. The configured percentage is in the bands'
// m_collectibleProbability and is not read here.
int EndlessModeStageManager::GetCollectibleProbability() const { return Random::Range(0, MAX_COLLECTIBLE_PROBABILITY); }

CollectibleInfo EndlessModeStageManager::GetRandomCollectible() const {
    // Without configured pickups the result is a default entry: type SPEED, value 0 and no sprite.
    if (m_collectibles.empty()) return {};
    return m_collectibles[static_cast<size_t>(Random::Range(0, static_cast<int>(m_collectibles.size())))];
}

void EndlessModeStageManager::IsEndlessModeCheatBtnActivated(GameObject* _button) const {
#ifdef NDEBUG
    // Despite its name the method answers nothing: with NDEBUG defined it hides the button,
    // otherwise it leaves it as it is. A null button is accepted.
    if (_button) _button->SetActive(false);
#else
    (void)_button;
#endif
}

}  // namespace gecko
