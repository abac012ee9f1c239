#pragma once

#include <filesystem>
#include <vector>

#include "app/ContentValidator.h"

namespace gecko {

// Checks the call-to-action popups (Config/CTAPopupManager.json) and the cutscenes
// (Config/CutscenesManager.json and the files of Cutscenes/ it names): every entry can be shown
// (texts, links the opener accepts, pictures that exist), and every text key they and their
// screens use has both an English and a French translation.
std::vector<ContentProblem> CheckCutsceneAndPopupContent(const std::filesystem::path& root);

}  // namespace gecko
