#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/ContentValidator.h"

namespace gecko {

// The localisation keys the game's code asks for; the scenes' label keys join
// them as the screens are built.
std::vector<std::string> UsedLocalizationKeys();

// Checks the text tables under root/Localization: each parses, both languages
// have the same keys, no value is empty, every used key has an entry in each,
// placeholders agree between languages, and the French puts no plain space
// before : ; ! ? or inside guillemets (a no-break one keeps it on the line).
std::vector<ContentProblem> CheckLocalization(const std::filesystem::path& root,
                                              const std::vector<std::string>& usedKeys = UsedLocalizationKeys());

}  // namespace gecko
