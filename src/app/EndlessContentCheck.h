#pragma once

#include <filesystem>
#include <vector>

#include "app/ContentValidator.h"

namespace gecko {

// Checks the endless content under root: the node list and the complexity table (present,
// readable, not empty), every node template the list names exists in Enemies, each endless
// stage configuration (its complexity entry, nodes for every complexity and shape it can
// reach, enemy kinds, its chunk folder inside Resources with at least one layout) and every
// chunk layout (node slots, entry slot, links, one end slot, sprites).
// A tree without an EndlessMode folder is not checked.
std::vector<ContentProblem> CheckEndlessContent(const std::filesystem::path& root);

}  // namespace gecko
