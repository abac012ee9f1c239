/*
 * Reads stage files and node template files into records and answers lookups on them by stage
 * number or template name. ReadStages fills m_stages and m_stageFiles in step, so one index serves
 * both; ReadNodeTemplates fills m_nodes on its own. The lookups hand out pointers into these
 * vectors, so a pointer is good only until the matching read runs again.
 */
#include "story/StageCatalogue.h"

#include <algorithm>
#include <numeric>

#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/ParseOnce.h"
#include "platform/resources/Resources.h"

namespace gecko {

void StageCatalogue::ReadStages(const std::string& _folder, int _constraint) {
    m_stages.clear();
    m_stageFiles.clear();
    for (const TextAsset& asset : Resources::LoadAllText(_folder)) {
        Stage stage;
        std::string file = asset.fullPath.string();
        if (std::optional<std::string> text = Resources::LoadText(_folder + asset.name)) {
            if (!ParseOnce(*text, file, stage, [&](const std::string& t, Stage& out) { return ParseRecord(t, out, file); }))
                Log::Error("StageController: " + file + " has errors; what could be read is used");
            for (const std::string& p : stage.KeepSafeValues()) Log::ErrorOnce(file + ": " + p);
        } else {
            Log::Error("ONE PATH IS NOT CORRECT");
        }
        bool duplicate = std::any_of(m_stages.begin(), m_stages.end(),
                                     [&](const Stage& s) { return s.m_stageIndex == stage.m_stageIndex; });
        if (!duplicate) {
            m_stages.push_back(std::move(stage));
            m_stageFiles.push_back(file);
        }
        // Counts kept stages, so duplicates do not use up the limit. It stops in listing order,
        // before the sort: with a limit of 2 and files numbered 3, 1, 2, stages 3 and 1 are kept
        // and end up as 1, 3.
        if (_constraint > 0 && static_cast<int>(m_stages.size()) == _constraint) break;
    }
    // Stable sort by stage number, the file list alongside.
    std::vector<size_t> order(m_stages.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions instead of stages so that one order can be applied to both lists: stage
    // numbers 3, 1, 2 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_stages[a].m_stageIndex < m_stages[b].m_stageIndex; });
    std::vector<Stage> stages;
    std::vector<std::string> files;
    for (size_t i : order) {
        stages.push_back(std::move(m_stages[i]));
        files.push_back(std::move(m_stageFiles[i]));
    }
    m_stages = std::move(stages);
    m_stageFiles = std::move(files);
}

void StageCatalogue::ReadNodeTemplates(const std::string& _folder) {
    m_nodes.clear();
    for (const TextAsset& asset : Resources::LoadAllText(_folder)) {
        NodeInfo info;
        info.m_nodeName = asset.name;
        info.m_file = asset.fullPath.string();
        if (std::optional<std::string> text = Resources::LoadText(_folder + asset.name)) {
            if (!ParseOnce(*text, info.m_file, info.m_nodesStruct,
                           [&](const std::string& t, NodeStruct& out) { return ParseRecord(t, out, info.m_file); }))
                Log::Error("StageController: " + info.m_file + " has errors; what could be read is used");
        } else {
            Log::Error("ONE PATH IS NOT CORRECT");
        }
        m_nodes.push_back(std::move(info));
    }
}

const Stage* StageCatalogue::StageAt(int _stageNumber) const {
    // The number is a position in the sorted list, not m_stageIndex: with stages numbered 1, 2 and
    // 4 loaded, 3 returns the stage numbered 4.
    if (_stageNumber >= 1 && _stageNumber <= StageCount()) return &m_stages[static_cast<size_t>(_stageNumber - 1)];
    return nullptr;
}

std::string StageCatalogue::StageSource(const Stage& _stage) const {
    // Compares addresses, so only a reference into m_stages finds its file; a copy of a stage gets
    // the fallback text.
    for (size_t i = 0; i < m_stages.size(); ++i)
        if (&m_stages[i] == &_stage && i < m_stageFiles.size()) return m_stageFiles[i];
    return "stage " + std::to_string(_stage.m_stageIndex);
}

const NodeInfo* StageCatalogue::FindNodeTemplate(const std::string& _name) const {
    for (const NodeInfo& n : m_nodes)
        if (n.m_nodeName == _name) return &n;
    return nullptr;
}

}  // namespace gecko
