/*
 * Connects the story code to the managers around it in both directions. The link classes answer
 * the story's questions by looking up a manager at the time of the call and returning a neutral
 * value when it is absent. The subscription function covers the other direction, attaching
 * handlers that pass story events on to endless mode, progression, engagement, analytics, sound
 * and the HUD. The handlers share the manager registry, and the listeners object holds both their
 * subscriptions and the record of paid bugs.
 */
#include "app/GameLinks.h"

#include "endless/EndlessModeController.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "engagement/CTAPopupManager.h"
#include "engagement/FeedbackManager.h"
#include "engagement/TutoPopupController.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "screens/UIController.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"

// The story's answers from the managers above it, and what they do on its channels.
namespace gecko {

int GameStoryEndlessLink::EndlessStage() const {
    EndlessModeStageManager* m = m_registry.m_endlessModeStageManager;
    // Falls back to 1 rather than 0, matching the stage number used for a lost endless run when no
    // stage manager exists.
    return m ? m->GetCurrentStage() : 1;
}

int GameStoryEndlessLink::EndlessMaxScore(int _stage) const {
    EndlessModeScoreManager* sm = m_registry.m_endlessModeScoreManager;
    return sm ? sm->GetMaxScore(_stage) : 0;
}

float GameStoryEndlessLink::EndlessScoreReductionRate() const {
    EndlessModeScoreManager* sm = m_registry.m_endlessModeScoreManager;
    return sm ? sm->m_scoreReductionRate : 1.f;
}

GeckoSkinTraits GameStoryProgressionLink::CurrentSkin() const {
    SkinsManager* s = m_registry.m_skinsManager;
    if (!s) return {};
    const SkinSO& skin = s->GetCurrentSkinSO();
    // Filled by position, so the order speed, size, energy multiplier has to match the fields of
    // GeckoSkinTraits.
    return {skin.m_speed, skin.m_size, skin.m_energyMultiplier};
}

std::string GameStoryProgressionLink::CurrentSkinMaterial() const {
    SkinsManager* s = m_registry.m_skinsManager;
    // Two things can be missing here, the manager and the current skin, and both lead to the same
    // empty result.
    const SkinSO* skin = s ? s->GetCurrentSkin() : nullptr;
    return skin ? skin->m_skinMaterial : std::string();
}

int GameStoryProgressionLink::RemainingShields() const {
    UpgradeManager* u = m_registry.m_upgradeManager;
    return u ? u->GetRemainingLife() : 0;
}

float GameStoryProgressionLink::MovementSpeed() const {
    UpgradeManager* u = m_registry.m_upgradeManager;
    return u ? u->GetMovementSpeed() : 0.f;
}

int GameStoryProgressionLink::RemainingPowerCharge() const {
    UpgradeManager* u = m_registry.m_upgradeManager;
    return u ? u->GetRemainingPowerCharge() : 0;
}

GameObject* GameStoryHudLink::ScoreStarTemplate() const {
    // Searched for on each call instead of being kept, so a pointer to a controller from an
    // earlier scene is not held on to.
    UIController* ui = UIController::FindInScene();
    return ui ? ui->m_starUI.Get() : nullptr;
}

GameObject* GameStoryHudLink::ScoreBox() const {
    UIController* ui = UIController::FindInScene();
    return ui ? ui->m_scoreBox.Get() : nullptr;
}

// Totals the payments from a given position onwards. A caller can note how many payments exist and
// pass that count later: with five recorded, starting at 3 adds up entries 3 and 4. A start at or
// past the end gives the totals' initial values.
GameChannelListeners::BugTotals GameChannelListeners::PaidSince(size_t _first) const {
    BugTotals t;
    for (size_t i = _first; i < m_bugsPaid.size(); ++i) {
        ++t.bugs;
        t.coins += m_bugsPaid[i].m_coins;
    }
    return t;
}

const GameChannelListeners* GameChannelListeners::Current() { return FindSeam<GameChannelListeners>(); }

// The subscriptions are stored in the listeners object, while the handlers hold references to the
// registry and, for bug payments, to the listeners. Both objects must therefore outlive the
// subscriptions. Managers are read from the registry when an event fires, so one that is
// registered or removed later is respected without subscribing again.
void SubscribeToStory(StoryChannels& _c, GameStateManager& _registry, GameChannelListeners& _listeners) {
    GameStateManager& g = _registry;
    std::vector<Subscription>& subs = _listeners.m_subscriptions;

    // --- endless mode
    subs.push_back(_c.m_onEndlessRunStarted.Subscribe([&g] {
        if (EndlessModeManager* em = g.m_endlessModeManager) em->InitDistance();
        if (EndlessModeScoreManager* sm = g.m_endlessModeScoreManager) sm->Init();
    }));
    subs.push_back(_c.m_onEndlessScoreBanked.Subscribe([&g](int _score) {
        if (EndlessModeScoreManager* sm = g.m_endlessModeScoreManager) sm->AddScore(_score);
    }));
    subs.push_back(_c.m_onEndlessCountdownTick.Subscribe([&g](int _value) {
        if (EndlessModeManager* em = g.m_endlessModeManager) em->RaiseCountdownEvent(_value);
    }));
    subs.push_back(_c.m_onStoryStageFinished.Subscribe([&g](int _stage) {
        if (EndlessModeManager* em = g.m_endlessModeManager) em->SetEndlessModeStageUnlocked(_stage);
    }));
    subs.push_back(_c.m_onNewNodeReached.Subscribe([&g] {
        if (EndlessModeManager* em = g.m_endlessModeManager) em->IncreaseDistance();
    }));
    subs.push_back(_c.m_onGeckoHit.Subscribe([&g] {
        if (EndlessModeManager* em = g.m_endlessModeManager) em->InitPerfectDistance();
    }));
    subs.push_back(_c.m_onScoreStarArrived.Subscribe([&g] {
        // Both the manager and its event can be unset, and they are tested in that order because
        // the event is reached through the manager.
        if (EndlessModeManager* em = g.m_endlessModeManager)
            if (em->m_onScoreStarReachScoreBox) em->m_onScoreStarReachScoreBox->Raise();
    }));
    subs.push_back(_c.m_onCourseEndNear.Subscribe([] {
        // The controller is looked up among the engine's objects, not in the registry, so with
        // none present the event has no effect.
        if (auto* c = Engine::Current().FindObjectOfType<EndlessModeController>()) c->ExtendCourse();
    }));
    subs.push_back(_c.m_onChunkEntered.Subscribe([] {
        if (auto* c = Engine::Current().FindObjectOfType<EndlessModeController>())
            if (EndlessModeChunk* chunk = c->GetCurrentChunk()) c->InitArtChunkParalaxPos(*chunk);
    }));

    // --- progression
    subs.push_back(_c.m_onEndlessLanding.Subscribe([&g](int _stage) {
        EndlessModeManager* em = g.m_endlessModeManager;
        SkinsManager* sm = g.m_skinsManager;
        // Both managers are needed, one for the distances and one for the unlocks. If either is
        // missing, neither unlock check runs.
        if (!em || !sm) return;
        sm->CheckUnlockedSkinByDistance(em->GetDistance(), _stage);
        sm->CheckUnlockedSkinByPerfectDistance(em->GetPerfectDistance(), _stage);
    }));
    subs.push_back(_c.m_onStageCleared.Subscribe([&g](int _stage) {
        if (SkinsManager* s = g.m_skinsManager) s->CheckUnlockedSkinInStory(_stage);
    }));
    subs.push_back(_c.m_onShieldsChanged.Subscribe([&g](int _value) {
        if (UpgradeManager* u = g.m_upgradeManager) u->UpdateRemainingLife(_value);
    }));
    subs.push_back(_c.m_onPowerChargeUsed.Subscribe([&g] {
        if (UpgradeManager* u = g.m_upgradeManager) u->DecreaseRemainingPowerCharge(-1);
    }));
    subs.push_back(_c.m_onBugPaid.Subscribe([&_listeners](const BugPayment& _paid) {
        // Appends in order of payment, which is what lets PaidSince treat a position in the list
        // as a point in time.
        _listeners.m_bugsPaid.push_back(_paid);
    }));
    subs.push_back(_c.m_onCoinsEarned.Subscribe([&g](double _amount) {
        if (EconomyManager* e = g.m_economyManager) e->AddMoney(_amount, true);
    }));

    // --- engagement
    subs.push_back(_c.m_onTutorialLevelShown.Subscribe([&g](int _level) {
        if (TutoPopupManager* t = g.m_TutoPopupManager) t->DisplayTutoByLevel(_level);
    }));
    subs.push_back(_c.m_onDirectionTutorialDone.Subscribe([] {
        if (TutoPopupController* t = TutoPopupController::FindInScene()) t->HideChooseDirectionTuto();
    }));
    subs.push_back(_c.m_onTutorialLevelDone.Subscribe([](int _level) {
        if (TutoPopupController* t = TutoPopupController::FindInScene()) t->HideTutoByLevel(_level);
    }));
    subs.push_back(_c.m_onStageCompleted.Subscribe([&g] {
        FeedbackManager* f = g.m_feedbackManager;
        // When the boot check returns true the handler stops, so that completed stage is not added
        // to the number of rounds.
        if (!f || f->VerifiedOnXBoot()) return;
        // Counted before the check, so the stage just completed is already included when the
        // rounds are examined.
        f->IncreaseNumberOfRounds();
        f->VerifiedOnXRounds();
    }));
    subs.push_back(_c.m_onPlayerFailed.Subscribe([&g] {
        if (CTAPopupManager* cta = g.m_CTAPopupManager) {
            // The same order as for rounds: the failure is added first, then the popup check runs
            // with it included.
            cta->IncreaseNumberOfFail();
            cta->VerifiedOnFailScreen();
        }
    }));

    // --- services
    subs.push_back(_c.m_onMatchProgress.Subscribe([&g](const MatchMoment& _m) {
        if (AnalyticsManager* a = g.m_analyticsManager)
            a->LogMatchEvent(_m.m_endReason, a->GetCurrentStage(_m.m_stage), std::to_string(_m.m_level),
                             std::to_string(_m.m_node));
    }));
    // Takes the same four values as the progress handler above but triggers the event instead of
    // logging it. A change to how stage, level or node is written belongs in both.
    subs.push_back(_c.m_onMatchEnded.Subscribe([&g](const MatchMoment& _m) {
        if (AnalyticsManager* a = g.m_analyticsManager)
            a->TriggerMatchEvent(_m.m_endReason, a->GetCurrentStage(_m.m_stage), std::to_string(_m.m_level),
                                 std::to_string(_m.m_node));
    }));
    // Without analytics nothing is sent. Other missing managers do not stop the event: score and
    // distance become 0 and the stage becomes 1.
    subs.push_back(_c.m_onEndlessRunLost.Subscribe([&g] {
        AnalyticsManager* a = g.m_analyticsManager;
        if (!a) return;
        EndlessModeScoreManager* sm = g.m_endlessModeScoreManager;
        EndlessModeManager* em = g.m_endlessModeManager;
        EndlessModeStageManager* esm = g.m_endlessModeStageManager;
        a->TriggerEndlessMatchEvent(std::to_string(sm ? sm->GetScore() : 0),
                                    a->GetCurrentStage(esm ? esm->m_currentStageIndex + 1 : 1),
                                    std::to_string(em ? em->GetDistance() : 0), a->GetWalletPostMatch());
    }));
    subs.push_back(_c.m_onStageLoading.Subscribe([] {
        if (SoundController* s = Engine::Current().FindObjectOfType<SoundController>()) s->StartAmbiance();
    }));

    // --- HUD
    subs.push_back(_c.m_onGameOverEntered.Subscribe([] {
        if (UIController* ui = UIController::FindInScene()) ui->DisableShopButton();
    }));
}

}  // namespace gecko
