#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "hazards/CollectiblesManager.h"
#include "hazards/EnemiesManager.h"
#include "story/LevelData.h"
#include "world/ArtStruct.h"

namespace gecko {

// A problem inside one record: the JSON pointer of the field (or a short description),
// what is wrong, and whether play goes on well despite it (a warning).
struct RecordProblem {
    std::string field;
    std::string message;
    bool warning = false;
};

// How a node template moves: paths on the node's ground plane and inside its landing spot,
// one normal angle per anchor, breathing and pulses that run, enemies that start on their path.
std::vector<RecordProblem> CheckTemplateMotion(const NodeStruct& _template);

// The course of a story stage as the gecko runs it: links forward along z to one end node
// lying furthest, every node reachable, every level counted and at least two nodes long,
// offered nodes apart left and right, nodes apart and runs clear of other nodes, every bug kind met.
// Expects the links the validator already checked (numbers that exist, no loops); a stage
// without exactly one end node is left to that check.
std::vector<RecordProblem> CheckStageCourse(const Stage& _stage, const std::map<std::string, NodeStruct>& _templates);

// A story art layout: positive scales, tints within 0..1, offsets that stay in their layer,
// art on every configured layer, and no endless node slots.
std::vector<RecordProblem> CheckStoryLayout(const ArtStruct& _layout, const std::set<std::string>& _configuredLayers);

// A sprite file's text: an <svg> root with a width and a height, nothing the sprite loader
// does not draw (pictures, references, text, filters, masks), and a small size.
std::vector<RecordProblem> CheckSvgSprite(const std::string& _text);

// Across the stages in number order, each named by its file: every enemy kind met by the
// third stage, node numbers each stage's own (a node left over from one stage would link
// into the next). Each problem comes with the position of its stage in the list.
std::vector<std::pair<size_t, RecordProblem>> CheckAcrossStages(const std::vector<std::pair<std::string, const Stage*>>& _stages,
                                                                const std::map<std::string, NodeStruct>& _templates);

// The sprites the game draws by name, as problems of the Sprites folder: each enemy kind's
// look, two looks or more of each bug, the HUD's icons and the landing spots. Empty tables
// stand for the game's built-in ones, as at start-up.
std::vector<RecordProblem> CheckNamedSprites(const std::set<std::string>& _sprites, const std::vector<EnemyLook>& _looks,
                                             const std::vector<CollectibleSO>& _bugs);

// Past this distance from the node's centre an enemy leaves the landing spot.
inline constexpr float kMaxPathRadius = 1.5f;
// Centre to centre.
inline constexpr float kMinNodeGap = 4.f;
// A run between two nodes keeps this far from any third node's centre.
inline constexpr float kRunClearance = 1.9f;

}  // namespace gecko
