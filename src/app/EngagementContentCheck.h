#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/ContentValidator.h"

namespace gecko {

class GameStateManager;
class QuizSO;

// Drops, with a logged error naming the file and the field, the questions, enemy facts and
// tutorial contents that cannot be shown, so the screens skip them and the play goes on.
void LoadEngagementContent(QuizSO& quiz, GameStateManager& registry);

// Checks root/Config/QuizSO.json, the facts of root/Config/EnemiesManager.json and
// root/Config/TutoPopupManager.json: each readable, every entry showable, a fact card for
// every enemy kind, a tutorial for each of levels 1 to 6, and every text key they name
// translated in both languages.
std::vector<ContentProblem> CheckEngagementContent(const std::filesystem::path& root);

// The text keys those tables name (the screens show them as the data says).
std::vector<std::string> EngagementTextKeys(const std::filesystem::path& root);

}  // namespace gecko
