/*
 * Decides which chunk layouts an endless run may draw from. Each layout text found in a stage's
 * folder is parsed, checked as a graph of slots linked by m_index, and kept only when the check
 * returns no problem. When the current stage is left with nothing, the other stages' folders are
 * tried in turn, and the built-in chunk ends the search, so the returned list has at least one
 * entry. No state is kept between calls.
 */
#include "endless/EndlessChunkContent.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <filesystem>
#include <set>

#include "endless/EndlessModeStageManager.h"
#include "platform/core/Log.h"

namespace gecko {

// An asset without a full path is known by its name alone. If no path relative to the resource
// root can be formed, the full path is returned, so a message still names something;
// generic_string keeps forward slashes on every platform.
std::string ChunkFile(const TextAsset& _asset) {
    if (_asset.fullPath.empty()) return _asset.name;
    std::error_code ec;
    std::filesystem::path rel = std::filesystem::relative(_asset.fullPath, Resources::Root(), ec);
    return ec || rel.empty() ? _asset.fullPath.string() : rel.generic_string();
}

std::vector<std::string> ChunkLayoutProblems(const ArtStruct& _layout) {
    std::vector<std::string> out;
    const auto& slots = _layout.m_nodes;
    if (slots.empty()) {
        out.push_back("/m_nodes: the chunk has no node slots");
        return out;
    }
    std::set<int> indices;
    for (const EndlessModeNode& s : slots) indices.insert(s.m_index);
    if (!indices.count(1)) out.push_back("/m_nodes: no slot has m_index 1 (the chunk's entry slot)");
    int ends = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].m_nextNodes.empty()) ++ends;
        for (int next : slots[i].m_nextNodes)
            if (!indices.count(next))
                out.push_back("/m_nodes/" + std::to_string(i) + "/m_nextNodes: slot " + std::to_string(next) +
                              " is not in the chunk");
    }
    if (ends != 1)
        out.push_back("/m_nodes: " + std::to_string(ends) + " slots have no next slot; a chunk needs exactly one end slot");
    // The walk through the links needs a sound graph: an entry slot 1, no link to an absent slot
    // and one end slot. With a broken link, byIndex[at] would insert a null pointer and the walk
    // would read through it.
    if (out.empty()) {
        // The course grows only on landing on a slot whose first next slot is the end. The gecko
        // starts a run on slot 1 without landing, and a two-slot node merges two slots of a run
        // into one: only with at least MIN_CHUNK_PATH_SLOTS slots on every way through is there
        // a landing before the end on the run's first chunk.
        std::map<int, const EndlessModeNode*> byIndex;
        for (const EndlessModeNode& s : slots) byIndex.emplace(s.m_index, &s);
        int end = 0;
        for (const EndlessModeNode& s : slots)
            if (s.m_nextNodes.empty()) end = s.m_index;
        std::map<int, int> depth{{1, 1}};  // slots passed on the shortest way from slot 1
        std::deque<int> queue{1};
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            // emplace succeeds only the first time a slot is met, so a loop in the links cannot
            // keep the walk going, and breadth-first order makes that first depth the shortest.
            // Links 1->2->3->4->5 give the end slot depth 5; an extra link 2->5 would give it 3.
            for (int next : byIndex[at]->m_nextNodes)
                if (depth.emplace(next, depth[at] + 1).second) queue.push_back(next);
        }
        if (!depth.count(end)) {
            out.push_back("/m_nodes: the end slot " + std::to_string(end) + " cannot be reached from slot 1");
        } else if (depth[end] < MIN_CHUNK_PATH_SLOTS) {
            out.push_back("/m_nodes: a way from slot 1 to the end slot passes " + std::to_string(depth[end]) +
                          " slots; at least " + std::to_string(MIN_CHUNK_PATH_SLOTS) +
                          " are needed or the run can stop at the chunk's end");
        }
        // Landing on a slot whose first next slot is not the end does not grow the course: a
        // jump from there to the end would stop the run.
        for (size_t i = 0; i < slots.size(); ++i) {
            const auto& next = slots[i].m_nextNodes;
            if (next.size() > 1 && std::find(next.begin() + 1, next.end(), end) != next.end())
                out.push_back("/m_nodes/" + std::to_string(i) + "/m_nextNodes: the end slot " + std::to_string(end) +
                              " must come first, or the run stops when the gecko takes it");
        }
    }
    // The y of the limit is the chunk's length along world z. The course end moves on by this
    // amount for each chunk, so a length of 0 would lay the next chunk over this one.
    if (_layout.m_endLimit.y <= 0.f) out.push_back("/m_endLimit/y: the chunk length must be greater than 0");
    return out;
}

// Its five slots lie 5 apart and its length is 25, so the slot 1 of a following copy comes 5 after
// slot 5 (at 20), the same step as inside the chunk. The single run of five slots also meets
// MIN_CHUNK_PATH_SLOTS.
TextAsset BuiltInChunk() {
    TextAsset a;
    a.name = "BuiltInChunk";
    a.text = R"({"m_artName":"BuiltInChunk","m_artInfos":[],"m_startLimit":{"x":0,"y":0,"z":0},
"m_endLimit":{"x":0,"y":25,"z":0},"m_nodes":[
{"m_index":1,"m_position":{"x":0,"y":0,"z":0},"m_nextNodes":[2]},
{"m_index":2,"m_position":{"x":0.8,"y":0,"z":5},"m_nextNodes":[3]},
{"m_index":3,"m_position":{"x":-0.8,"y":0,"z":10},"m_nextNodes":[4]},
{"m_index":4,"m_position":{"x":0.8,"y":0,"z":15},"m_nextNodes":[5]},
{"m_index":5,"m_position":{"x":0,"y":0,"z":20},"m_nextNodes":[]}]})";
    return a;
}

namespace {

// Keeps the order of the input and logs every problem of a refused layout, not just the first.
std::vector<TextAsset> Playable(const std::vector<TextAsset>& assets) {
    std::vector<TextAsset> out;
    for (const TextAsset& a : assets) {
        const std::string file = ChunkFile(a);
        std::vector<std::string> problems = ChunkLayoutProblems(ParseArtStruct(a.text, file));
        if (problems.empty()) {
            out.push_back(a);
            continue;
        }
        for (const std::string& p : problems) Log::Error(file + ": " + p + "; the chunk is not played");
    }
    return out;
}

}  // namespace

std::vector<TextAsset> UsableChunkLayouts(const EndlessModeStageManager* _config) {
    const EndlessStageSO* stage = _config ? _config->GetCurrentStageSO() : nullptr;
    if (!stage) {
        Log::Error("EndlessModeController: no endless stage is selected; playing the built-in chunk");
        return {BuiltInChunk()};
    }
    std::vector<TextAsset> usable = Playable(Folder::LoadFolder(stage->m_stageArtFolder));
    if (!usable.empty()) return usable;

    // Nearest other stage first (by stage type distance, the lower on a tie).
    std::vector<const EndlessStageSO*> others;
    // A stage that shares the current stage's folder is left out, since that folder has just
    // yielded nothing.
    for (const EndlessStageSO& s : _config->m_endlessStages)
        if (&s != stage && s.m_stageArtFolder.path != stage->m_stageArtFolder.path) others.push_back(&s);
    // For a current stage type 2 and others 4, 3 and 1, the distances are 2, 1 and 1, so the order
    // tried is 1, 3, 4.
    std::stable_sort(others.begin(), others.end(), [&](const EndlessStageSO* a, const EndlessStageSO* b) {
        int da = std::abs(a->m_stageType - stage->m_stageType), db = std::abs(b->m_stageType - stage->m_stageType);
        return da != db ? da < db : a->m_stageType < b->m_stageType;
    });
    // The first folder with a playable layout supplies the whole list; chunks of several stages
    // are not mixed.
    for (const EndlessStageSO* s : others) {
        usable = Playable(Folder::LoadFolder(s->m_stageArtFolder));
        if (!usable.empty()) {
            Log::Error(stage->m_sourceFile + ": /m_stageArtFolder: the chunk folder \"" + stage->m_stageArtFolder.path +
                       "\" holds no playable chunk layout; using the chunks of \"" + s->m_stageArtFolder.path + "\"");
            return usable;
        }
    }
    Log::Error(stage->m_sourceFile + ": /m_stageArtFolder: the chunk folder \"" + stage->m_stageArtFolder.path +
               "\" holds no playable chunk layout, nor does any other stage's; playing the built-in chunk");
    return {BuiltInChunk()};
}

}  // namespace gecko
