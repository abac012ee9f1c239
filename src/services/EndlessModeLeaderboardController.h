#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class Button;
class GameObject;
class Image;
class Label;

// The leaderboard panel: distance and score tabs, and the buttons for the player's own rank
// and for the top of the board.
class EndlessModeLeaderboardController : public Behaviour {
public:
    Ref<Button> m_leaderboardTopButton, m_leaderboardMyRankButton;
    // The distance and score tabs: the open one wears the active sprite.
    Ref<Button> m_distanceTabButton, m_scoreTabButton;
    Color m_tabTextColor{0.27f, 0.18f, 0.10f, 1.f};  // the name of a tab or list not chosen
    // Said while the board has no row to show (and no answer is awaited).
    Ref<GameObject> m_emptyNote;
    Ref<GameObject> m_rows;
    Ref<Image> m_leaderboardBGImage;
    Ref<Label> m_leaderboardDistanceText;
    std::string m_activeButtonSprite, m_inactiveButtonSprite, m_distanceBGSprite, m_scoreBGSprite;

    void Start() override;
    void ShowLeaderboard(int index);
    void GetMyRankLeaderboard();
    void GetTopLeaderboard();
    void Update() override;
    const char* TypeName() const override { return "EndlessModeLeaderboardController"; }

private:
    void SetButtons(bool topActive);
    void SetTabs(int index);
    void Mark(const Ref<Button>& button, bool active);
};

}  // namespace gecko
