/*
 * Checks the graph rules on bare node numbers, with no scene behind them. Each test turns a map of
 * links into a linked NodeGraph, looks positions up with Find and compares the answers with
 * expected nodes, levels or problems.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "story/NodeGraph.h"

using namespace gecko;

namespace {

// Plain graphs: node numbers 1..n in course order, linked by their numbers.
NodeGraph Plain(const std::map<int, std::vector<int>>& links, const std::set<int>& levelStarts = {}) {
    std::vector<GraphNode> nodes;
    // The map iterates in ascending key order, so nodes enter the graph by number, whatever order
    // a case lists them in.
    for (auto& [i, next] : links) nodes.push_back({i, next, levelStarts.count(i) > 0});
    NodeGraph g(std::move(nodes));
    g.LinkByNumbers();
    return g;
}

// Positions become node numbers and are sorted, so a test compares which nodes were found, not the
// order they came in.
std::vector<int> Numbers(const NodeGraph& g, const std::vector<size_t>& positions) {
    std::vector<int> out;
    for (size_t p : positions) out.push_back(g.At(p).m_index);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(NodeGraph, PruningSwitchesOffTheUnchosenBranchUpToWhereItRejoins) {
    struct Case {
        const char* name;
        std::map<int, std::vector<int>> links;  // 1 = A, 2 = B, 3 = C, 4 = D, 5 = E, 6 = F
        int chosen;
        std::vector<int> disabled;
    };
    // In the long branch case, landing on 2 leaves 2 and 5 in use; 3 and 4 go off, and 5 stays
    // because both sides meet there. Branches that do not meet expect nothing to be switched off.
    const std::vector<Case> cases = {
        {"rejoin at D, land on B", {{1, {2, 3}}, {2, {4}}, {3, {4}}, {4, {}}}, 2, {3}},
        {"rejoin at D, land on C", {{1, {2, 3}}, {2, {4}}, {3, {4}}, {4, {}}}, 3, {2}},
        {"long unchosen branch", {{1, {2, 3}}, {2, {5}}, {3, {4}}, {4, {5}}, {5, {}}}, 2, {3, 4}},
        {"rejoin after two on each side", {{1, {2, 3}}, {2, {4}}, {3, {5}}, {4, {6}}, {5, {6}}, {6, {}}}, 2, {3, 5}},
        {"branches end apart", {{1, {2, 3}}, {2, {4}}, {3, {5}}, {4, {}}, {5, {}}}, 2, {}},
        // The walk's count alone would run on into nodes still in use: it stops at them.
        {"unchosen branch leads into the chosen node", {{1, {2, 3}}, {2, {4}}, {3, {2}}, {4, {}}}, 2, {3}},
        {"unchosen branch forks again before rejoining",
         {{1, {2, 3}}, {2, {6}}, {3, {4, 5}}, {4, {6}}, {5, {6}}, {6, {}}}, 2, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeGraph g = Plain(c.links);
        size_t chosen = g.Find(c.chosen);
        // Node 1 forks to 2 and 3 in each case, so the unchosen node is the other of the two.
        size_t unchosen = g.Find(c.chosen == 2 ? 3 : 2);
        EXPECT_EQ(Numbers(g, g.NodesToDisable(chosen, unchosen)), c.disabled);
    }
}

TEST(NodeGraph, LinkingLeavesOutSelfAndMissingLinksAndCountsLevelsOnce) {
    NodeGraph g = Plain({{1, {2, 99}}, {2, {2, 3}}, {3, {4}}, {4, {}}, {5, {}}}, {1, 3, 5});
    EXPECT_EQ(g.Targets(g.Find(1)), std::vector<size_t>{g.Find(2)});
    EXPECT_EQ(g.Targets(g.Find(2)), std::vector<size_t>{g.Find(3)}) << "the self link is absent, the other stays";
    ASSERT_EQ(g.Problems().size(), 2u);
    EXPECT_EQ(g.Problems()[0].m_kind, GraphLinkProblem::Kind::MissingTarget);
    EXPECT_EQ(g.Problems()[0].m_nodeIndex, 1);
    EXPECT_EQ(g.Problems()[0].m_target, 99);
    EXPECT_EQ(g.Problems()[1].m_kind, GraphLinkProblem::Kind::SelfLink);
    EXPECT_EQ(g.Problems()[1].m_nodeIndex, 2);
    std::vector<int> levels;
    for (size_t i = 0; i < g.Size(); ++i) levels.push_back(g.LevelNumber(i));
    // The level starts 1, 3 and 5 are numbered 1, 2 and 3; the nodes between them report 0.
    EXPECT_EQ(levels, (std::vector<int>{1, 0, 2, 0, 3}));
    // Relinking starts over: no problem is reported twice.
    g.LinkByNumbers();
    EXPECT_EQ(g.Problems().size(), 2u);
}

TEST(NodeGraph, CircularLinksEndEveryWalk) {
    NodeGraph g = Plain({{1, {2}}, {2, {3}}, {3, {2}}});
    // From 2 the walk goes to 3 and back to 2, so the starting node itself comes last.
    std::vector<int> walk = g.PathIndexes(g.Find(2));
    EXPECT_EQ(walk, (std::vector<int>{3, 2})) << "each node is walked once";
    EXPECT_TRUE(g.NodesToDisable(g.Find(2), g.Find(3)).empty()) << "3 is reachable from 2";
}
