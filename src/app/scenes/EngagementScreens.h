#pragma once

#include "app/scenes/SceneScreens.h"

namespace gecko {

class TutoPopupController;
class QuizSO;

// How long a quiz verdict stays on screen before the quiz leaves.
inline constexpr float kQuizVerdictSeconds = 0.7f;
// A wrong answer stays longer: time to read the right one.
inline constexpr float kQuizWrongVerdictSeconds = 2.2f;

// The quiz overlay's question, two answers and verdict, its managers, and the sequences that
// leave the verdict on screen a moment before the quiz goes.
void BuildQuizContent(Engine& engine, UIController& ui, ScreenOverlay& quiz, QuizSO* questions);
// The level-fail screen's enemy-fact carousel: a card template in container, paged by two
// arrows in content.
void BuildFactCarousel(Engine& engine, UIController& ui, GameObject& failRoot, GameObject& container,
                       Transform& content);
// The six tutorial panels on the play screen's top-bar canvas hud (each its own nested canvas,
// so the state dump names the one on show), the hands, the direction overlay and the outlines
// on the top bar's boxes.
void BuildTutorialPanels(Engine& engine, UIController& ui, TutoPopupController& tutorials, Transform& hud);

}  // namespace gecko
