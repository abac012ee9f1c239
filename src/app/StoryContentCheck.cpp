/*
 * Checks story content and returns what it finds as lists of problems, so one pass can report
 * several at once. Templates, stages, layouts and SVG texts are judged one record at a time, while
 * the cross-stage and sprite checks compare whole sets. The stage check goes furthest: tests on
 * single nodes come first, then, given exactly one end node, reachability, level counting and
 * spacing through a grid. The checked data is left unchanged, and a problem marked as a warning
 * does not stop the checks that follow.
 */
#include "app/StoryContentCheck.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

#include "hazards/CollectiblesManager.h"
#include "hazards/HazardData.h"
#include "platform/path/BezierPath.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

namespace {

// Tolerance for values that should be zero or equal, so rounding noise in stored floats is not
// reported.
constexpr float kFlat = 1e-6f;
// Base speeds outside this range play too slow to matter or too fast to read (units per second).
constexpr float kMinSpeed = 0.3f;
constexpr float kMaxSpeed = 3.f;
// A sprite past this many bytes slows the first draw of its stage.
constexpr size_t kMaxSvgBytes = 16 * 1024;
// At or past this offset an art piece sorts with the next layer down.
constexpr float kMaxLayeringOffset = 0.4f;

// Three significant digits, not three decimals: 1.5678 prints as 1.57 and 12.345 as 12.3. This is
// for messages; comparisons use the full value.
std::string Number(float v) {
    std::ostringstream s;
    s.precision(3);
    s << v;
    return s.str();
}

std::string NodesAt(size_t i) { return "/m_nodes/" + std::to_string(i); }

}  // namespace

// Works in two passes. The first builds a curve for each path and checks its shape, and the second
// checks the enemies against those curves, so the list of curves must be complete before the enemy
// loop starts.
std::vector<RecordProblem> CheckTemplateMotion(const NodeStruct& t) {
    std::vector<RecordProblem> out;
    std::vector<BezierPath> paths;
    for (size_t p = 0; p < t.m_paths.size(); ++p) {
        const PathInfo& info = t.m_paths[p];
        const std::string at = "/m_paths/" + std::to_string(p);
        // Added before the validity test, so that an invalid path still takes its slot. Enemies
        // select paths by position, and skipping one here would shift the later ones onto the
        // wrong curve.
        paths.emplace_back(info.m_path);
        const BezierPath& path = paths.back();
        if (!path.IsValid()) continue;  // the point count is reported with the template's own checks
        if (static_cast<int>(info.m_perAnchorNormalsAngle.size()) != path.NumAnchors())
            out.push_back({at + "/m_perAnchorNormalsAngle", "needs one angle per anchor (" + std::to_string(path.NumAnchors()) + ")"});
        if (std::any_of(info.m_path.begin(), info.m_path.end(), [](const Vector3& v) { return std::fabs(v.y) > kFlat; }))
            out.push_back({at + "/m_path", "path points lie in the node's x-z plane (y = 0)"});
        const Vector3& size = info.m_pathSize;
        const float largest = std::max({size.x, size.y, size.z});
        // A size of zero or less is the error and uneven axes are only a warning, so the second
        // test runs just for sizes that are positive throughout.
        if (std::min({size.x, size.y, size.z}) <= 0.f)
            out.push_back({at + "/m_pathSize", "must be positive"});
        else if (largest - std::min({size.x, size.y, size.z}) > kFlat)
            out.push_back({at + "/m_pathSize", "not the same on every axis: enemies follow the largest", true});
        if (std::fabs(info.m_pathRotation.x) > kFlat || std::fabs(info.m_pathRotation.z) > kFlat)
            out.push_back({at + "/m_pathRotation", "only a turn about y keeps the path on the ground plane"});
        if (info.m_scaleSpeed < 0.f || info.m_initialScale <= 0.f || info.m_targetScale <= 0.f)
            out.push_back({at, "breathing scales must be positive and their speed not negative"});
        // A breathing path is measured at its larger scale, which stands in for the path size
        // rather than multiplying it. With scales 1 and 1.2, a vertex 1.3 from the centre reaches
        // 1.56 and breaks the 1.5 limit. Without breathing, the largest axis of the path size is
        // used.
        const bool breathing = info.m_scaleSpeed != 0.f && info.m_initialScale != info.m_targetScale;
        const float scale = breathing ? std::max(info.m_initialScale, info.m_targetScale) : largest;
        float radius = 0.f;
        // Distance is taken in the x-z plane from the curve's vertices instead of its control
        // points, because a Bezier curve can stay well inside the points that shape it.
        for (const Vector3& v : path.Vertices()) radius = std::max(radius, std::hypot(v.x, v.z) * scale);
        if (radius > kMaxPathRadius + kFlat)
            out.push_back({at + "/m_path", "the path reaches " + Number(radius) + " units from the centre (at most " +
                                               Number(kMaxPathRadius) + ")"});
    }
    for (size_t e = 0; e < t.m_enemies.size(); ++e) {
        const EnemyInfo& en = t.m_enemies[e];
        const std::string at = "/m_enemies/" + std::to_string(e);
        if (std::fabs(en.m_speed) < kMinSpeed || std::fabs(en.m_speed) > kMaxSpeed)
            out.push_back({at + "/m_speed", "speed " + Number(en.m_speed) + " is outside " + Number(kMinSpeed) + " to " +
                                                Number(kMaxSpeed) + " units a second",
                           true});
        // A pulse is either entirely off (all three values zero) or entirely set. Anything in
        // between, such as a speed and a duration with no delay, is reported.
        const bool anyPulse = en.m_pulseSpeed != 0.f || en.m_pulseDelay != 0.f || en.m_pulseDuration != 0.f;
        const bool fullPulse = en.m_pulseSpeed != 0.f && en.m_pulseDelay != 0.f && en.m_pulseDuration != 0.f;
        if (anyPulse && !fullPulse)
            out.push_back({at, "a speed pulse needs its speed, delay and duration all set (else none runs)"});
        // Compares signs: a speed of -1 with a pulse of 2 would turn the enemy round in mid-path,
        // while -1 with -2 passes. An incomplete pulse is not tested here.
        if (fullPulse && (en.m_pulseSpeed > 0.f) != (en.m_speed > 0.f))
            out.push_back({at + "/m_pulseSpeed", "the pulse must keep the enemy's direction"});
        // The remaining tests need a usable curve, so an enemy whose index is negative or past the
        // last path stops here, before the index is used.
        if (en.m_selectedPath < 0 || static_cast<size_t>(en.m_selectedPath) >= paths.size()) continue;
        const BezierPath& path = paths[static_cast<size_t>(en.m_selectedPath)];
        if (!path.IsValid()) continue;
        const bool reverses = ParseEndOfPathInstruction(en.m_endPathInstruction) == END_OF_PATH_INSTRUCTION::Reverse;
        if (!path.IsClosed() && !reverses)
            out.push_back({at + "/m_endPathInstruction", "an enemy looping an open path jumps from its end back to its start", true});
        // The small allowance keeps a start placed exactly at the end of the path from failing
        // through rounding in the measured length.
        if (en.m_startDistance > path.Length() + 1e-3f)
            out.push_back({at + "/m_startDistance", "start " + Number(en.m_startDistance) + " is off the path (length " +
                                                        Number(path.Length()) + ")"});
    }
    return out;
}

// Node tests run first and need no valid graph. Everything after the search for the end node
// relies on there being exactly one, so the order of the two halves matters.
std::vector<RecordProblem> CheckStageCourse(const Stage& s, const std::map<std::string, NodeStruct>& templates) {
    std::vector<RecordProblem> out;
    const std::vector<Node>& nodes = s.m_nodes;
    std::map<int, size_t> byNumber;  // the first node with a number wins, as in the game
    for (size_t i = 0; i < nodes.size(); ++i) byNumber.emplace(nodes[i].m_index, i);
    // Turns the node numbers in the links into positions in the node list, which the rest of the
    // function works with. Numbers that match no node are dropped, so the result can be shorter
    // than the stored links.
    auto targets = [&](size_t i) {
        std::vector<size_t> t;
        for (int n : nodes[i].m_nextNodes)
            if (auto it = byNumber.find(n); it != byNumber.end()) t.push_back(it->second);
        return t;
    };
    auto name = [&](size_t i) { return std::to_string(nodes[i].m_index); };

    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.m_scale.x <= 0.f || n.m_scale.y <= 0.f || n.m_scale.z <= 0.f)
            out.push_back({NodesAt(i) + "/m_scale", "must be positive"});
        if (n.m_speedMultiplier < 0.f)
            out.push_back({NodesAt(i) + "/m_speedMultiplier", "story nodes run their enemies forward: the multiplier must be above 0"});
        if (std::fabs(n.m_rotation.x) > kFlat || std::fabs(n.m_rotation.z) > kFlat)
            out.push_back({NodesAt(i) + "/m_rotation", "a node turns only about y"});
        // Sorts the listed path indices and compares them with 0, 1, 2 and so on. For three paths,
        // entries 2, 0, 1 pass, while 0, 0, 2 (a duplicate) and 0, 1 (one missing) fail. A node
        // with no entries at all is accepted.
        if (auto tpl = templates.find(n.m_nodeName); tpl != templates.end() && !n.m_enemyTypes.empty()) {
            std::vector<int> paths;
            for (const EnemyType& e : n.m_enemyTypes) paths.push_back(e.m_pathIndex);
            std::sort(paths.begin(), paths.end());
            std::vector<int> each(tpl->second.m_paths.size());
            for (size_t p = 0; p < each.size(); ++p) each[p] = static_cast<int>(p);
            if (paths != each)
                out.push_back({NodesAt(i) + "/m_enemyTypes", "needs one entry per path of " + n.m_nodeName + " (0 to " +
                                                                 std::to_string(static_cast<int>(each.size()) - 1) + ")"});
        }
        const std::vector<size_t> next = targets(i);
        // Compares the stored numbers rather than the resolved positions, so a repeated number is
        // caught even if no node carries it.
        if (n.m_nextNodes.size() == 2 && n.m_nextNodes[0] == n.m_nextNodes[1])
            out.push_back({NodesAt(i) + "/m_nextNodes", "offers the same node twice"});
        for (size_t t : next)
            if (nodes[t].m_position.z <= n.m_position.z)
                out.push_back({NodesAt(i) + "/m_nextNodes", "next node " + name(t) + " is not ahead in z (links run forward)"});
        // Left and right are told apart by x, so a difference in z alone does not help: nodes at x
        // 2 and 2.5 are reported, nodes at -1 and 1 are not.
        if (next.size() == 2 && std::fabs(nodes[next[0]].m_position.x - nodes[next[1]].m_position.x) < 1.f)
            out.push_back({NodesAt(i) + "/m_nextNodes", "the two offered nodes need clearly different x (left and right taps)"});
        if (n.m_isLevelStart && n.m_collectible != 0)
            out.push_back({NodesAt(i) + "/m_collectible", "no bug on a level start (it is eaten as the level starts)"});
    }

    std::vector<size_t> ends;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].m_nextNodes.empty()) ends.push_back(i);
    // An empty stage has no end node and leaves here too, which the code below needs, since it
    // takes the front and back of the sorted list. The spacing and bug checks are skipped as well.
    if (ends.size() != 1) return out;
    const size_t end = ends[0];
    std::vector<size_t> byZ(nodes.size());
    for (size_t i = 0; i < byZ.size(); ++i) byZ[i] = i;
    // Orders positions by z without moving the nodes themselves. The stable sort keeps list order
    // for equal z, so the first node and the level numbers come out the same on each run.
    std::stable_sort(byZ.begin(), byZ.end(), [&](size_t a, size_t b) { return nodes[a].m_position.z < nodes[b].m_position.z; });
    // The second half catches a tie: with z values 0, 8, 8 the end node may sort last and still
    // share its place with another node.
    if (byZ.back() != end || (byZ.size() > 1 && nodes[byZ[byZ.size() - 2]].m_position.z >= nodes[end].m_position.z))
        out.push_back({NodesAt(end) + "/m_position", "the end node must lie alone furthest along z (linking takes it as the last)"});
    const size_t first = byZ.front();
    if (!nodes[first].m_isLevelStart)
        out.push_back({NodesAt(first) + "/m_isLevelStart", "the first node along z must start level 1"});

    // Depth-first walk along the links that marks what can be reached from a node. The blocked
    // position acts as a wall; passing the node count, which is no valid position, blocks nothing.
    // Marking visited nodes also makes the walk finish if links form a loop.
    auto reach = [&](size_t from, size_t blocked) {
        std::vector<char> seen(nodes.size(), 0);
        std::vector<size_t> open{from};
        while (!open.empty()) {
            size_t c = open.back();
            open.pop_back();
            if (seen[c] || c == blocked) continue;
            seen[c] = 1;
            for (size_t t : targets(c)) open.push_back(t);
        }
        return seen;
    };
    const std::vector<char> fromFirst = reach(first, nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (!fromFirst[i]) out.push_back({NodesAt(i), "cannot be reached from the first node " + name(first)});
    int level = 0;
    // Walks level starts in z order, so the level numbers in the messages count up from the start
    // of the course.
    for (size_t st : byZ) {
        if (!nodes[st].m_isLevelStart) continue;
        const std::string which = "level " + std::to_string(++level) + ": ";
        if (!reach(st, nodes.size())[end])
            out.push_back({NodesAt(st), which + "the end node cannot be reached from this level start"});
        // Takes the level start out of the graph and asks whether the end can still be reached.
        // With links 1 to 2, 1 to 3, and both to 4, blocking start 2 leaves the route 1, 3, 4, so
        // a run could bypass that level.
        if (level > 1 && st != first && reach(first, st)[end])
            out.push_back({NodesAt(st), which + "a route skips this level start, so levels would be miscounted"});
        // A direct successor that starts a level or ends the course would leave this level with a
        // single node on that route.
        for (size_t t : targets(st))
            if (nodes[t].m_isLevelStart || nodes[t].m_nextNodes.empty())
                out.push_back({NodesAt(st) + "/m_nextNodes", which + "a level needs at least two nodes on every route "
                                                                     "(tutorial panels close on the node before the next level)"});
    }

    // Nodes apart and runs clear of other nodes, through a grid of cells one gap wide:
    // a valid stage may hold many thousand nodes.
    // Positions past what the game can use are reported on their own; clamped, their cells stay countable.
    auto cellOf = [](float v) { return static_cast<long long>(std::floor(std::clamp(v, -1e6f, 1e6f) / kMinNodeGap)); };
    // Keyed by the x and z cell. Rounding down keeps cells equally wide on both sides of zero:
    // with a width of 4, x = 9.5 falls in cell 2 and x = -1 in cell -1, where truncation would
    // have put it in cell 0 beside x = 1.
    std::map<std::pair<long long, long long>, std::vector<size_t>> grid;
    for (size_t i = 0; i < nodes.size(); ++i) grid[{cellOf(nodes[i].m_position.x), cellOf(nodes[i].m_position.z)}].push_back(i);
    // A pile of nodes on one spot (positions left out, say) is one problem, not one per pair.
    constexpr size_t kCrowd = 64;
    // Removes crowded cells from the grid after one report, so their nodes no longer turn up as
    // neighbours below and the pair loop stays small. Erasing returns the next iterator, which is
    // why the loop header does not advance it.
    for (auto it = grid.begin(); it != grid.end();) {
        if (it->second.size() <= kCrowd) {
            ++it;
            continue;
        }
        out.push_back({NodesAt(it->second.front()) + "/m_position",
                       std::to_string(it->second.size()) + " nodes from node " + name(it->second.front()) + " on lie within " +
                           Number(kMinNodeGap) + " units of each other"});
        it = grid.erase(it);
    }
    // Collects nodes from the cells touched by the box around a segment, widened by the margin.
    // This is a rough selection that can include nodes beyond the margin, so callers must measure
    // the real distance themselves.
    auto near = [&](float x0, float z0, float x1, float z1, float margin) {
        std::vector<size_t> found;
        const long long cx0 = cellOf(std::min(x0, x1) - margin), cx1 = cellOf(std::max(x0, x1) + margin);
        const long long cz0 = cellOf(std::min(z0, z1) - margin), cz1 = cellOf(std::max(z0, z1) + margin);
        // Once the box covers more cells than are occupied, scanning the occupied ones is cheaper.
        // This bounds the work for a long diagonal run, whose box may be mostly empty.
        if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > static_cast<long long>(grid.size())) {
            // A run across much of the stage: every cell it may pass.
            for (const auto& [cell, in] : grid)
                if (cell.first >= cx0 && cell.first <= cx1 && cell.second >= cz0 && cell.second <= cz1)
                    found.insert(found.end(), in.begin(), in.end());
            return found;
        }
        for (long long cx = cx0; cx <= cx1; ++cx)
            for (long long cz = cz0; cz <= cz1; ++cz)
                if (auto it = grid.find({cx, cz}); it != grid.end()) found.insert(found.end(), it->second.begin(), it->second.end());
        return found;
    };
    for (size_t a = 0; a < nodes.size(); ++a) {
        const Vector3& p = nodes[a].m_position;
        // Passing the same point twice makes the search box a square around the node. Requiring b
        // above a reports a pair once and leaves out the node itself.
        for (size_t b : near(p.x, p.z, p.x, p.z, kMinNodeGap))
            if (b > a && std::hypot(nodes[b].m_position.x - p.x, nodes[b].m_position.z - p.z) < kMinNodeGap)
                out.push_back({NodesAt(a) + "/m_position", "nodes " + name(a) + " and " + name(b) + " are closer than " + Number(kMinNodeGap)});
    }
    for (size_t a = 0; a < nodes.size(); ++a)
        for (size_t b : targets(a)) {
            const Vector3 &p = nodes[a].m_position, &q = nodes[b].m_position;
            const float dx = q.x - p.x, dz = q.z - p.z, len2 = dx * dx + dz * dz;
            for (size_t o : near(p.x, p.z, q.x, q.z, kRunClearance)) {
                if (o == a || o == b) continue;
                const Vector3& c = nodes[o].m_position;
                // Finds the closest point of the run as a fraction k of its length, held within 0
                // to 1 so nodes beyond either end are measured from that end. For a run from (0,
                // 0) to (0, 10) and a node at (1, 4), k is 40 / 100 = 0.4 and the distance is 1,
                // under the 1.9 clearance. Two nodes on one spot give zero length, where k stays 0
                // to avoid dividing by zero.
                const float k = len2 == 0.f ? 0.f : std::clamp(((c.x - p.x) * dx + (c.z - p.z) * dz) / len2, 0.f, 1.f);
                if (std::hypot(c.x - p.x - dx * k, c.z - p.z - dz * k) < kRunClearance)
                    out.push_back({NodesAt(a) + "/m_nextNodes", "the run " + name(a) + " -> " + name(b) + " passes over node " + name(o)});
            }
        }

    const std::vector<CollectibleSO> bugs = CollectiblesManager::DefaultCollectibles();
    for (const CollectibleSO& bug : bugs) {
        const int kind = static_cast<int>(bug.m_collectibleType);
        // Checked against the built-in bug list, with one warning for each kind that no node in
        // the stage carries.
        if (std::none_of(nodes.begin(), nodes.end(), [&](const Node& n) { return n.m_collectible == kind; }))
            out.push_back({"/m_nodes", "no " + bug.m_displayName + " in this stage", true});
    }
    return out;
}

// Relies on the stages arriving in number order: the set of enemy kinds grows from stage to stage
// and is read when stage 3 comes up, so a stage listed later cannot count towards it.
std::vector<std::pair<size_t, RecordProblem>> CheckAcrossStages(const std::vector<std::pair<std::string, const Stage*>>& stages,
                                                                const std::map<std::string, NodeStruct>& templates) {
    std::vector<std::pair<size_t, RecordProblem>> out;
    std::set<ENEMY_TYPE> met;
    std::map<int, size_t> numberedBy;
    for (size_t s = 0; s < stages.size(); ++s) {
        const Stage& stage = *stages[s].second;
        for (const Node& n : stage.m_nodes) {
            if (auto tpl = templates.find(n.m_nodeName); tpl != templates.end())
                for (const EnemyInfo& e : tpl->second.m_enemies) met.insert(ResolveEnemyType(n, e));
            // Emplace leaves an existing entry alone, so the map remembers the first stage to use
            // a number. If stages at positions 0 and 2 both use node 12, the problem is filed
            // under 2 and names the file of 0. Repeats within one stage are not reported here.
            auto [at, added] = numberedBy.emplace(n.m_index, s);
            if (!added && at->second != s)
                out.push_back({s, {"/m_nodes", "node " + std::to_string(n.m_index) + " also numbers a node of " +
                                                   stages[at->second].first, true}});
        }
        if (stage.m_stageIndex != 3) continue;
        std::string missing;
        // Counting starts at 1, so the enum's zero value is not expected to be met, and PICKAXE
        // must remain the highest kind for the loop to cover them.
        for (int k = 1; k <= static_cast<int>(ENEMY_TYPE::PICKAXE); ++k)
            if (!met.count(static_cast<ENEMY_TYPE>(k)))
                missing += (missing.empty() ? "" : ", ") + std::string(EnemyTypeName(static_cast<ENEMY_TYPE>(k)));
        if (!missing.empty()) out.push_back({s, {"/m_nodes", "enemy kinds not met by stage 3: " + missing, true}});
    }
    return out;
}

std::vector<RecordProblem> CheckNamedSprites(const std::set<std::string>& sprites, const std::vector<EnemyLook>& configuredLooks,
                                             const std::vector<CollectibleSO>& configuredBugs) {
    std::vector<RecordProblem> out;
    // The whole table is replaced or kept: a configured table with a single look gets no built-in
    // looks added, so the kinds it lacks are reported.
    const std::vector<EnemyLook> looks = configuredLooks.empty() ? EnemiesManager::DefaultLooks() : configuredLooks;
    for (int k = 1; k <= static_cast<int>(ENEMY_TYPE::PICKAXE); ++k) {
        const std::string kind = EnemyTypeName(static_cast<ENEMY_TYPE>(k));
        auto look = std::find_if(looks.begin(), looks.end(), [&](const EnemyLook& l) { return l.m_enemyType == kind; });
        if (look == looks.end()) out.push_back({"(folder)", "no look for the enemy kind " + kind});
        else if (!sprites.count(look->m_sprite)) out.push_back({"(folder)", "no sprite \"" + look->m_sprite + "\" for the enemy kind " + kind});
    }
    const std::vector<CollectibleSO> bugs = configuredBugs.empty() ? CollectiblesManager::DefaultCollectibles() : configuredBugs;
    for (const CollectibleSO& bug : bugs) {
        // Counts the variants whose sprite exists, not the variants listed. A bug naming three
        // sprites with one present gets two missing-sprite problems and the one about too few
        // looks.
        size_t found = 0;
        for (const std::string& sp : bug.m_variantSprites) {
            if (sprites.count(sp)) ++found;
            else out.push_back({"(folder)", "no sprite \"" + sp + "\" for the bug " + bug.m_displayName});
        }
        if (found < 2) out.push_back({"(folder)", "the bug " + bug.m_displayName + " needs two looks or more"});
    }
    for (const char* sp : {"hud_coin", "hud_shield", "hud_power_charge", "hud_power_charge_button",
                           "hud_power_charge_button_pressed", "hud_star", "node_landing_spot", "node_collectible_outline"})
        if (!sprites.count(sp)) out.push_back({"(folder)", std::string("no sprite \"") + sp + "\""});
    return out;
}

// Gathers the layers in use while checking the pieces, then compares them with the configured
// ones, so the layer test has to follow the loop.
std::vector<RecordProblem> CheckStoryLayout(const ArtStruct& layout, const std::set<std::string>& configuredLayers) {
    std::vector<RecordProblem> out;
    std::set<std::string> used;
    for (size_t i = 0; i < layout.m_artInfos.size(); ++i) {
        const ArtInfo& a = layout.m_artInfos[i];
        const std::string at = "/m_artInfos/" + std::to_string(i);
        used.insert(a.m_layer);
        if (a.m_scale.x <= 0.f || a.m_scale.y <= 0.f) out.push_back({at + "/m_scale", "x and y must be positive"});
        const Color& c = a.m_color;
        if (std::min({c.r, c.g, c.b, c.a}) < 0.f || std::max({c.r, c.g, c.b, c.a}) > 1.f)
            out.push_back({at + "/m_color", "colour components lie in 0..1"});
        // Written as a negated range so that a NaN offset, which fails both comparisons, is
        // reported too. Zero is allowed and 0.4 itself is not.
        if (!(a.m_layeringOffset >= 0.f && a.m_layeringOffset < kMaxLayeringOffset))
            out.push_back({at + "/m_layeringOffset", "offset " + Number(a.m_layeringOffset) + " may cross into the next layer", true});
    }
    // Looks in one direction: a configured layer without art is a warning, while art on a layer
    // that is not configured goes unmentioned here.
    for (const std::string& layer : configuredLayers)
        if (!used.count(layer)) out.push_back({"/m_artInfos", "no art on " + layer, true});
    if (!layout.m_nodes.empty()) out.push_back({"/m_nodes", "a story layout carries no endless node slots", true});
    return out;
}

// Judges the text by pattern matching, without parsing the XML. The patterns are static, so they
// are compiled on the first call and reused.
std::vector<RecordProblem> CheckSvgSprite(const std::string& text) {
    std::vector<RecordProblem> out;
    // Lets an XML declaration, comments and a doctype precede the root. The second group captures
    // the root's attributes, so a width on some inner shape cannot satisfy the size test.
    static const std::regex root(R"(^\s*(<\?[^>]*\?>\s*|<!--[\s\S]*?-->\s*|<!DOCTYPE[^>]*>\s*)*<svg\b([^>]*)>)");
    // The leading whitespace matters: stroke-width= on the root must not pass for a width.
    static const std::regex width(R"(\swidth\s*=)"), height(R"(\sheight\s*=)");
    static const std::regex unsupported(R"(<image\b|<use\b|xlink:href|<text\b|<filter\b|<mask\b)");
    std::smatch m;
    if (!std::regex_search(text, m, root) || !std::regex_search(m[2].first, m[2].second, width) ||
        !std::regex_search(m[2].first, m[2].second, height))
        out.push_back({"(file)", "needs an <svg> root with a width and a height (pixels, 100 a world unit)"});
    if (std::regex_search(text, unsupported))
        out.push_back({"(file)", "must be self-contained and use only what the sprite loader draws (no pictures, "
                                 "references, text, filters or masks)"});
    if (text.size() > kMaxSvgBytes)
        out.push_back({"(file)", std::to_string(text.size()) + " bytes; sprites should stay under " + std::to_string(kMaxSvgBytes), true});
    return out;
}

}  // namespace gecko
