#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gecko {

// One node as the graph sees it: its number in the stage file, the numbers of
// the nodes it offers next, and whether a level starts there.
struct GraphNode {
    int m_index = 0;
    std::vector<int> m_nextNodes;
    bool m_isLevelStart = false;
};

// A link the graph left out, with the node (position and number) that names it.
struct GraphLinkProblem {
    enum class Kind { SelfLink, MissingTarget };
    Kind m_kind = Kind::MissingTarget;
    size_t m_position = 0;
    int m_nodeIndex = 0;
    int m_target = 0;  // the number named
};

// The node graph's linking and pruning as plain data, without a scene. Nodes
// are held in course order (by z); "positions" index that order.
class NodeGraph {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    NodeGraph() = default;
    explicit NodeGraph(std::vector<GraphNode> _nodes);

    size_t Size() const { return m_nodes.size(); }
    const GraphNode& At(size_t _position) const { return m_nodes[_position]; }

    // Links every node to the nodes its next-node numbers name, through a number
    // index built once (the first node with a number wins). A number that names
    // the node itself or no node is left out and recorded in Problems().
    void LinkByNumbers();
    // Links every node but the last to the one after it (a stage without links).
    void LinkInOrder();
    // Positions a node offers next, in the order of its numbers.
    const std::vector<size_t>& Targets(size_t _position) const { return m_targets[_position]; }
    const std::vector<GraphLinkProblem>& Problems() const { return m_problems; }
    // Level number of a level start: its 1-based rank among the level starts in
    // course order; 0 for other nodes. Counted once per linking.
    int LevelNumber(size_t _position) const { return m_levelNumbers[_position]; }
    // Position of the first node with that number, or npos.
    size_t Find(int _nodeIndex) const;

    // Pruning on this graph: next-node numbers met along a branch, the count of
    // nodes to switch off, and which nodes those are.
    std::vector<int> PathIndexes(size_t _start) const;
    std::vector<size_t> NodesToDisable(size_t _chosen, size_t _unchosen) const;

private:
    void ResetLinks();
    std::vector<GraphNode> m_nodes;
    std::vector<std::vector<size_t>> m_targets;
    std::vector<int> m_levelNumbers;
    std::unordered_map<int, size_t> m_byNumber;
    std::vector<GraphLinkProblem> m_problems;
};

// Pruning of branches the gecko did not take, for any node handle N. `targets(n)`
// gives a pointer to the handles n offers (null when it offers none) and
// `next(n)` its next-node numbers. Bad data may link in a circle: every walk
// visits a node once at most.
namespace NodePruning {

// How many nodes of the unchosen branch to switch off: up to and including the
// first number the chosen branch also meets; 0 when the branches never meet.
int NumberOfNodesToDisable(const std::vector<int>& _chosen, const std::vector<int>& _unchosen);

// The next-node numbers met walking from `start` along each node's first target.
template <class N, class Targets, class Next>
std::vector<int> PathIndexes(std::vector<int> _indexes, N _start, Targets _targets, Next _next) {
    std::unordered_set<N> walked;
    N current = _start;
    while (current && !_next(current).empty()) {
        if (!walked.insert(current).second) break;
        const auto& next = _next(current);
        _indexes.insert(_indexes.end(), next.begin(), next.end());
        const auto* targets = _targets(current);
        current = targets && !targets->empty() ? targets->front() : N{};
    }
    return _indexes;
}

// The unchosen branch's nodes to switch off, in walk order. The count alone can
// run past the point where the branches meet (when the unchosen branch forks
// again, or leads into the chosen one): a node the gecko can still reach from
// its choice is never among them.
template <class N, class Targets, class Next>
std::vector<N> NodesToDisable(N _chosen, N _unchosen, Targets _targets, Next _next) {
    std::vector<N> out;
    if (!_chosen || !_unchosen) return out;
    int count = NumberOfNodesToDisable(PathIndexes({}, _chosen, _targets, _next),
                                       PathIndexes({}, _unchosen, _targets, _next));
    std::unordered_set<N> reachable;
    std::vector<N> open{_chosen};
    while (!open.empty()) {
        N n = open.back();
        open.pop_back();
        if (!n || !reachable.insert(n).second) continue;
        if (const auto* targets = _targets(n)) open.insert(open.end(), targets->begin(), targets->end());
    }
    N current = _unchosen;
    for (int i = 0; i < count && current; ++i) {
        if (reachable.count(current)) break;
        out.push_back(current);
        const auto* targets = _targets(current);
        current = targets && !targets->empty() ? targets->front() : N{};
    }
    return out;
}

}  // namespace NodePruning

}  // namespace gecko
