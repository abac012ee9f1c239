/*
 * Runs a leaderboard panel by asking LeaderboardManager for rows and marking the buttons that
 * match the request. The manager fills the rows once an answer arrives. Meanwhile Update checks
 * every frame whether the board has anything to show and switches the empty note accordingly.
 * References to buttons, images and labels are tested before use, so a panel lacking some of them
 * still runs the rest.
 */
#include "services/EndlessModeLeaderboardController.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "services/LeaderboardManager.h"
#include "services/LocalizedText.h"

namespace gecko {

namespace {
// The header reads in the player's language when its label is translated.
void SetHeader(Label* label, const char* key, const char* text) {
    if (!label) return;
    if (auto* t = label->gameObject().GetComponent<LocalizedText>()) {
        t->m_key = key;
        t->SetLocalizedValue(key);
    } else {
        label->SetText(text);
    }
}
}  // namespace

void EndlessModeLeaderboardController::Start() {
    if (LeaderboardManager* lm = LeaderboardManager::Instance()) lm->GetLeaderAroundPlayer(0);
    // It opens on the distance board around the player: that tab and "My rank" are marked.
    SetTabs(0);
    SetButtons(false);
}

void EndlessModeLeaderboardController::SetTabs(int index) {
    Mark(m_distanceTabButton, index == 0);
    Mark(m_scoreTabButton, index == 1);
}

void EndlessModeLeaderboardController::Update() {
    GameObject* note = m_emptyNote.Get();
    if (!note) return;
    LeaderboardManager* lm = LeaderboardManager::Instance();
    // A request still waiting keeps the note hidden, so it does not flash up while a board loads.
    // Without a manager no answer can come, and only an active row keeps the note away.
    bool empty = !lm || lm->PendingRequests() == 0;
    if (GameObject* rows = m_rows.Get())
        for (Transform* row : rows->transform().Children())
            if (row->gameObject().ActiveSelf()) empty = false;
    if (note->ActiveSelf() != empty) note->SetActive(empty);
}

void EndlessModeLeaderboardController::Mark(const Ref<Button>& button, bool active) {
    Button* b = button.Get();
    if (!b) return;
    if (Image* i = b->TargetGraphic()) i->sprite = active ? m_activeButtonSprite : m_inactiveButtonSprite;
    // On the green of the chosen one its name reads in outlined white, as a primary button's.
    if (Label* l = b->gameObject().GetComponentInChildren<Label>(true)) {
        l->color = active ? Color::White() : m_tabTextColor;
        // The outline depends on the label's own font size; a button that is not chosen gets a
        // default effect in its place.
        l->effect = active ? TextEffect::OnScenery(l->fontSize) : TextEffect{};
    }
}

void EndlessModeLeaderboardController::SetButtons(bool topActive) {
    Mark(m_leaderboardTopButton, topActive);
    Mark(m_leaderboardMyRankButton, !topActive);
}

// Opening a board goes back to the rows around the player, even if the top list was showing. An
// index other than 0 or 1 marks neither tab and leaves header and background as they were.
void EndlessModeLeaderboardController::ShowLeaderboard(int index) {
    SetButtons(false);
    SetTabs(index);
    Image* bg = m_leaderboardBGImage.Get();
    if (index == 1) {
        SetHeader(m_leaderboardDistanceText.Get(), "LEADERBOARD_SCORE_HEADER", "Score");
        if (bg) bg->sprite = m_scoreBGSprite;
    } else if (index == 0) {
        if (bg) bg->sprite = m_distanceBGSprite;
        SetHeader(m_leaderboardDistanceText.Get(), "LEADERBOARD_DISTANCE_HEADER", "Distance");
    }
    if (LeaderboardManager* lm = LeaderboardManager::Instance()) {
        // The index is stored as well as passed on, because the rank and top buttons later ask for
        // the stored board.
        lm->SetLeaderboardIndex(index);
        lm->GetLeaderAroundPlayer(index);
    }
}

void EndlessModeLeaderboardController::GetMyRankLeaderboard() {
    SetButtons(false);
    if (LeaderboardManager* lm = LeaderboardManager::Instance()) lm->GetLeaderAroundPlayer(lm->GetLeaderboardIndex());
}

void EndlessModeLeaderboardController::GetTopLeaderboard() {
    SetButtons(true);
    if (LeaderboardManager* lm = LeaderboardManager::Instance()) lm->GetTopLeaderboard();
}

}  // namespace gecko
