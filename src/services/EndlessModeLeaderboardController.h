#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class Button;
class Image;
class Label;

// The leaderboard panel: distance and score tabs, and the buttons for the player's own rank
// and for the top of the board.
class EndlessModeLeaderboardController : public Behaviour {
public:
    Ref<Button> m_leaderboardTopButton, m_leaderboardMyRankButton;
    Ref<Image> m_leaderboardBGImage;
    Ref<Label> m_leaderboardDistanceText;
    std::string m_activeButtonSprite, m_inactiveButtonSprite, m_distanceBGSprite, m_scoreBGSprite;

    void Start() override;
    void ShowLeaderboard(int index);
    void GetMyRankLeaderboard();
    void GetTopLeaderboard();

private:
    void SetButtons(bool topActive);
};

}  // namespace gecko
