#pragma once

#include <filesystem>
#include <vector>

#include "app/ContentValidator.h"

namespace gecko {

// Checks the clip groups of root/Config/SoundManager.json: every clip file
// exists under root and is Ogg Vorbis, ids are unique, every effect and
// ambiance name the game plays has a group, and there is music to choose.
// A tree without the file is not checked.
std::vector<ContentProblem> CheckSoundContent(const std::filesystem::path& root);

}  // namespace gecko
