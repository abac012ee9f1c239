#pragma once

#include <string>
#include <vector>

#include "story/LevelData.h"

namespace gecko {

// The story's content as records: every stage file and node template file read
// and kept in order, with the file each came from for messages. No scene here.
class StageCatalogue {
public:
    // Reads every stage under the folder, keeping the first of each stage number
    // and at most `_constraint` stages (0: no limit), then orders them by number.
    void ReadStages(const std::string& _folder, int _constraint);
    // Reads every node template under the folder, in listing order.
    void ReadNodeTemplates(const std::string& _folder);

    const std::vector<Stage>& Stages() const { return m_stages; }
    const std::vector<NodeInfo>& NodeTemplates() const { return m_nodes; }
    int StageCount() const { return static_cast<int>(m_stages.size()); }
    // The stage at a 1-based number, or null.
    const Stage* StageAt(int _stageNumber) const;
    // The file a stage was read from; "stage N" for one that was not read from a file.
    std::string StageSource(const Stage& _stage) const;
    // First template of that name, or null.
    const NodeInfo* FindNodeTemplate(const std::string& _name) const;

private:
    std::vector<Stage> m_stages;
    std::vector<std::string> m_stageFiles;  // file of each stage, same order as m_stages
    std::vector<NodeInfo> m_nodes;
};

}  // namespace gecko
