/*
 * Turns next-node numbers into positions in the node list and answers which nodes of an unchosen
 * branch to switch off. Both linking calls start from ResetLinks, so linking again replaces the
 * earlier result and its problems. The pruning queries read the finished links, so linking has to
 * come first; they shift positions by one to fit walks that treat 0 as "no node".
 */
#include "story/NodeGraph.h"

#include <algorithm>

namespace gecko {

NodeGraph::NodeGraph(std::vector<GraphNode> _nodes) : m_nodes(std::move(_nodes)) { ResetLinks(); }

void NodeGraph::ResetLinks() {
    m_targets.assign(m_nodes.size(), {});
    m_levelNumbers.assign(m_nodes.size(), 0);
    m_problems.clear();
    m_byNumber.clear();
    m_byNumber.reserve(m_nodes.size());
    int level = 0;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        // emplace keeps the entry already there, so of two nodes with the same number the earlier
        // one is found.
        m_byNumber.emplace(m_nodes[i].m_index, i);
        // Starts at positions 0, 3 and 5 get levels 1, 2 and 3.
        if (m_nodes[i].m_isLevelStart) m_levelNumbers[i] = ++level;
    }
}

size_t NodeGraph::Find(int _nodeIndex) const {
    auto it = m_byNumber.find(_nodeIndex);
    return it == m_byNumber.end() ? npos : it->second;
}

void NodeGraph::LinkByNumbers() {
    ResetLinks();
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const GraphNode& node = m_nodes[i];
        for (int number : node.m_nextNodes) {
            size_t target = Find(number);
            if (target == npos) {
                m_problems.push_back({GraphLinkProblem::Kind::MissingTarget, i, node.m_index, number});
            } else if (target == i) {
                // A node offered to itself would have the gecko land where it stands, forever.
                m_problems.push_back({GraphLinkProblem::Kind::SelfLink, i, node.m_index, number});
            } else {
                m_targets[i].push_back(target);
            }
        }
    }
}

void NodeGraph::LinkInOrder() {
    ResetLinks();
    // Written as i + 1 < size because size() - 1 would wrap around on an empty graph.
    for (size_t i = 0; i + 1 < m_nodes.size(); ++i) m_targets[i] = {i + 1};
}

namespace {
// Positions as pruning handles: position + 1, so 0 means "none".
struct PositionView {
    const NodeGraph& graph;
    mutable std::vector<size_t> scratch;
    // The result points into scratch and lasts only until the next call, so a walk must take what
    // it needs before asking for another node.
    const std::vector<size_t>* Targets(size_t handle) const {
        scratch.clear();
        for (size_t t : graph.Targets(handle - 1)) scratch.push_back(t + 1);
        return &scratch;
    }
};
}  // namespace

std::vector<int> NodeGraph::PathIndexes(size_t _start) const {
    PositionView view{*this, {}};
    // A start of npos wraps to handle 0, and the walk then returns an empty list.
    return NodePruning::PathIndexes(
        {}, _start + 1, [&](size_t h) { return view.Targets(h); },
        [&](size_t h) -> const std::vector<int>& { return m_nodes[h - 1].m_nextNodes; });
}

std::vector<size_t> NodeGraph::NodesToDisable(size_t _chosen, size_t _unchosen) const {
    PositionView view{*this, {}};
    std::vector<size_t> handles = NodePruning::NodesToDisable(
        _chosen + 1, _unchosen + 1, [&](size_t h) { return view.Targets(h); },
        [&](size_t h) -> const std::vector<int>& { return m_nodes[h - 1].m_nextNodes; });
    // Back from handles to positions; handle 0 is never in the list, so this cannot wrap.
    for (size_t& h : handles) h -= 1;
    return handles;
}

namespace NodePruning {

// The chosen branch's order decides the meeting number: {5,6,7} against {8,6,7} skips 5, finds 6
// at offset 1 and returns 2.
int NumberOfNodesToDisable(const std::vector<int>& _chosen, const std::vector<int>& _unchosen) {
    for (int v : _chosen) {
        auto it = std::find(_unchosen.begin(), _unchosen.end(), v);
        if (it != _unchosen.end()) return static_cast<int>(it - _unchosen.begin()) + 1;
    }
    return 0;
}

}  // namespace NodePruning

}  // namespace gecko
