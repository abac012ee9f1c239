/*
 * Turns landings on nodes into level, stage and countdown changes, and announces them through
 * StoryChannels and the LevelsManager events. InitLevel loads the persisted stage and level; after
 * that IncreaseNode is the driver, handing a level start to IncreaseLevel and a node without
 * targets to IncreaseStage, while other landings just move the player's target. Progress is stored
 * through the StageController when the owner has one, otherwise straight in PreferenceStore. In an
 * endless run a forward landing banks the countdown and restarts it, and the level and stage
 * branches are not taken.
 */
#include "story/LevelProgression.h"

#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "foundation/SoundRequests.h"
#include "hazards/EffectsController.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/StageController.h"
#include "story/StoryChannels.h"
#include "story/StoryLink.h"
#include "world/WorldPlayLink.h"

namespace gecko {

namespace {
bool IsEndless() { return WorldEndlessLink::Current().IsEndlessMode(); }
StoryChannels& Channels() { return StoryChannels::Current(); }
}  // namespace

LevelProgression::LevelProgression(LevelController& _owner) : m_owner(_owner) {}

int LevelProgression::PersistedLevel() const {
    if (StageController* s = m_owner.m_stageController.Get()) return s->GetPersistentLevelIndex();
    // A missing key gives 1, the same level that finishing a stage writes back.
    return PreferenceStore::Current().GetInt(StageController::LEVEL_INDEX, 1);
}

int LevelProgression::PreviousNodeNumber() const {
    PlayerController* p = m_owner.m_playerController.Get();
    NodeController* prev = p ? p->GetPreviousTarget() : nullptr;
    // 0 is also the answer without a player or a previous target, so it does not prove that a node
    // numbered 0 was left.
    return prev ? prev->GetNodeIndex() : 0;
}

void LevelProgression::InitLevel() {
    if (IsEndless()) {
        m_currentStage = StoryEndlessLink::Current().EndlessStage();
    } else {
        int persisted = PreferenceStore::Current().GetInt(StageController::STAGE_INDEX, 1);
        if (!PreferenceStore::Current().HasKey(StageController::STAGE_INDEX)) persisted = 1;
        StageController* sc = m_owner.m_stageController.Get();
        // The stored number can be 0, which IncreaseStage writes after the final stage, so it goes
        // through PlayableStage when there is a stage controller; without one it is used as it is.
        m_currentStage = sc ? sc->PlayableStage(persisted) : persisted;
    }
    m_currentLevel = PersistedLevel();
    LevelsManager* lm = GameStateManager::LevelsManager();
    // Raised once stage and level are both set, so listeners read the new numbers.
    if (lm && lm->m_onGameplayUIUpdated) lm->m_onGameplayUIUpdated->Raise();
    // An endless run on stage 1 gets neither the particle nor the tutorial message.
    if (m_currentStage != 1) {
        if (GameObject* p = m_owner.m_GameplayParticle.Get()) p->SetActive(true);
    } else if (!IsEndless()) {
        Channels().m_onTutorialLevelShown.Raise(m_currentLevel);
    }
    // Needs m_currentStage from above, because the countdown's start value is looked up by stage.
    if (IsEndless()) {
        BeginEndlessModeCountdown();
        Channels().m_onEndlessRunStarted.Raise();
    }
}

void LevelProgression::IncreaseNode(NodeController* _node) {
    if (!_node) return;
    // In the level editor a landing just moves the target: no events, no score, no stored
    // progress, and the returning flag stays as it is.
    if (m_owner.m_isLevelEditor) {
        m_owner.SetPlayerTarget(_node);
        return;
    }
    PlayerController* player = m_owner.m_playerController.Get();
    bool returning = player && player->HasReturnedToPreviousNode();
    bool endless = IsEndless();
    StoryChannels& channels = Channels();
    if (endless) channels.m_onEndlessLanding.Raise(m_currentStage);
    // Sent before any branch changes the numbers, so it carries the level being left: landing on
    // the start of level 4 still reports level 3.
    channels.m_onMatchProgress.Raise({"win", m_currentStage, m_currentLevel, PreviousNodeNumber()});

    if (_node->IsLevelStart() && !returning && !endless) {
        PlaySfx("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_LEVEL");
        // Runs before SetPlayerTarget because it reports PreviousNodeNumber(), which is read from
        // the player's targets.
        IncreaseLevel(_node);
        m_owner.SetPlayerTarget(_node);
        _node->FadeNode();
    } else if (_node->GetTargets() || returning || endless) {
        // Going back to the previous node earns no score, sound, haptic or fade; the target is
        // still set below.
        if (!returning) {
            if (m_currentStage == 1 && m_currentLevel == 4)
                channels.m_onDirectionTutorialDone.Raise();
            if (endless) {
                // The score is the countdown's value at the landing, so it has to be sent before
                // the restart overwrites it.
                channels.m_onEndlessScoreBanked.Raise(m_countdown);
                BeginEndlessModeCountdown();
            }
            if (EffectsController* fx = EffectsController::Instance()) fx->PlayHapticEffect(EFFECT_INTENSITY::VERY_SOFT);
            PlaySfx("SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE");
            _node->FadeNode();
        }
        m_owner.SetPlayerTarget(_node);
        if (m_currentStage == 1 && player) {
            // Read after SetPlayerTarget, so it sees the target that call left. A target that
            // starts a level or leads nowhere marks the current level as done.
            NodeController* target = player->GetTarget();
            if (target && (target->IsLevelStart() || !target->GetTargets()))
                channels.m_onTutorialLevelDone.Raise(m_currentLevel);
        }
        if (endless) {
            const std::vector<NodeController*>* targets = _node->GetTargets();
            // Looks one node ahead: when the first target has no targets of its own, the course
            // runs out there.
            if (targets && !targets->empty() && !targets->front()->GetTargets()) channels.m_onCourseEndNear.Raise();
            const std::vector<int>& next = _node->GetNextNodeIndexes();
            if (!next.empty() && next.front() == 1) channels.m_onChunkEntered.Raise();
        }
    } else if (m_lastNode.Get() == &_node->gameObject()) {
        // Landing again on the last node of a stage already completed (a tap on the node the
        // gecko stands on): the stage is not completed a second time.
    } else {
        // Order matters from here: the event still carries the finished level, then the level goes
        // back to 1 and is stored, and IncreaseStage comes last because a listener of its events
        // may load the next stage at once.
        channels.m_onMatchEnded.Raise({"win", m_currentStage, m_currentLevel, PreviousNodeNumber()});
        PlaySfx("SFX_STAGE_COMPLETE");
        m_currentLevel = 1;
        if (StageController* s = m_owner.m_stageController.Get())
            s->SetPersistentLevelIndex(1);
        else
            PreferenceStore::Current().SetInt(StageController::LEVEL_INDEX, 1);
        if (m_currentStage == 1) m_isFirstCutscenePlayed.Set(true);
        IncreaseStage(&_node->transform());
    }
    // The flag covers one landing. Left on, the next forward landing would count as a return and
    // could not raise the level.
    if (player) player->SetReturnedToPreviousNodeBool(false);
}

void LevelProgression::IncreaseLevel(NodeController* _node) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    int levels = lm ? lm->m_numberOfLevels : 0;
    // With 5 levels, a call at level 5 returns here before any event. Without a LevelsManager the
    // count is 0, so level 1 and up return here too.
    if (m_currentLevel >= levels) return;
    StoryChannels& channels = Channels();
    channels.m_onMatchEnded.Raise({"win", m_currentStage, m_currentLevel, PreviousNodeNumber()});
    m_currentLevel += 1;
    // Levels reached in stage 1 are not stored; that stage keeps its level in memory only.
    if (m_currentStage != 1) {
        if (StageController* s = m_owner.m_stageController.Get())
            s->SetPersistentLevelIndex(m_currentLevel);
        else
            PreferenceStore::Current().SetInt(StageController::LEVEL_INDEX, m_currentLevel);
    }
    // The node must not be null here; IncreaseNode has already checked it.
    _node->PlayRippleEffect();
    if (EffectsController* fx = EffectsController::Instance()) fx->PlayHapticEffect(EFFECT_INTENSITY::HARD);
    if (lm && lm->m_onGameplayUIUpdated) lm->m_onGameplayUIUpdated->Raise();
    if (lm && lm->m_onNewLevelReached) lm->m_onNewLevelReached->Raise();
    if (m_currentStage == 1) channels.m_onTutorialLevelShown.Raise(m_currentLevel);
}

void LevelProgression::IncreaseStage(Transform* _node) {
    LevelsManager* lm = GameStateManager::LevelsManager();
    int stages = lm ? lm->m_numberOfStages : 0;
    StoryChannels& channels = Channels();
    channels.m_onStageCleared.Raise(m_currentStage);
    StageController* sc = m_owner.m_stageController.Get();
    auto persistStage = [&](int v) {
        if (sc)
            sc->SetPersistentStageIndex(v);
        else
            PreferenceStore::Current().SetInt(StageController::STAGE_INDEX, v);
    };
    // Has two uses: IncreaseNode compares it to ignore a repeated landing, and LoadNextStage
    // passes its transform on.
    m_lastNode = _node ? &_node->gameObject() : nullptr;
    // With 4 stages, finishing stage 3 stores 4, while finishing stage 4 leaves 5 in memory and
    // stores 0 along with the game-complete mark. Without a LevelsManager the count is 0, so stage
    // 1 already counts as the final one.
    if (m_currentStage < stages) {
        channels.m_onStoryStageFinished.Raise(m_currentStage);
        m_currentStage += 1;
        // Persisted before the channel is raised: its listener may load the next stage at once.
        persistStage(m_currentStage);
        if (m_currentStage == 2)
            if (GameObject* p = m_owner.m_GameplayParticle.Get()) p->SetActive(true);
        if (lm && lm->m_onStageCompleted) lm->m_onStageCompleted->Raise();
    } else {
        m_currentStage += 1;
        persistStage(0);
        if (sc)
            sc->SetGameComplete(true);
        else
            PreferenceStore::Current().SetInt(StageController::GAME_COMPLETE, 1);
        if (lm && lm->m_onStageCompleted) lm->m_onStageCompleted->Raise();
    }
    // Raised last for both branches, when the stage number, the stored progress and m_lastNode are
    // settled.
    channels.m_onStageCompleted.Raise();
}

void LevelProgression::LoadNextStage() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    int stages = lm ? lm->m_numberOfStages : 0;
    if (m_currentStage > stages) return;
    if (StageController* s = m_owner.m_stageController.Get()) {
        GameObject* last = m_lastNode.Get();
        // The node may be gone or not set yet, and then a null transform is passed.
        s->LoadNextStage(last ? &last->transform() : nullptr);
    }
}

void LevelProgression::UpdateRemainingShields(int _value) {
    // No count is kept here: the value goes out on the channel as a change, -1 for a used shield,
    // and GetRemainingShields asks the progression link for the total.
    Channels().m_onShieldsChanged.Raise(_value);
}

int LevelProgression::GetRemainingShields() const {
    return StoryProgressionLink::Current().RemainingShields();
}

bool LevelProgression::UsedShield() {
    if (m_owner.m_isLevelEditor || GetRemainingShields() <= 0) return false;
    UpdateRemainingShields(-1);
    return true;
}

void LevelProgression::BeginEndlessModeCountdown() {
    TimerScheduler& timers = Engine::Current().Timers();
    // Without the cancel, the old looped timer would keep running beside the new one and
    // m_countdown would fall twice as often.
    if (m_countdownTimer) timers.Cancel(m_countdownTimer);
    m_countdownTimer = 0;
    StoryEndlessLink& link = StoryEndlessLink::Current();
    // One above the maximum, because CountDown takes 1 off at once and announces the result: a
    // maximum of 100 starts at 101 and the first tick reports 100.
    m_countdown = link.EndlessMaxScore(m_currentStage) + 1;
    CountDown();
    // A maximum of 0 or less has run out by now, so no timer is started.
    if (m_countdown <= 0) return;
    TimerScheduler::Options o;
    o.looped = true;
    // The callback captures this, which lives inside the controller, so the timer is tied to the
    // controller's life.
    o.owner = m_owner.LifeToken();
    o.hasOwner = true;
    float rate = link.EndlessScoreReductionRate();
    // The value serves as the timer's interval, so 0 or less is replaced by 1.
    if (rate <= 0.f) rate = 1.f;
    m_countdownTimer = timers.Register(rate, [this] { CountDown(); }, o);
}

void LevelProgression::CountDown() {
    // The tick that reaches 0 is still announced; the call after it cancels the timer. From 1, one
    // call raises 0 and the next one stops the countdown.
    if (m_countdown <= 0) {
        if (m_countdownTimer) Engine::Current().Timers().Cancel(m_countdownTimer);
        m_countdownTimer = 0;
        return;
    }
    m_countdown -= 1;
    Channels().m_onEndlessCountdownTick.Raise(m_countdown);
}

void LevelProgression::OnApplicationQuit() {
    // Quitting an endless run sends no match end; a story run reports the stage, level and
    // previous node it stopped at.
    if (IsEndless()) return;
    Channels().m_onMatchEnded.Raise({"disconnect", m_currentStage, m_currentLevel, PreviousNodeNumber()});
}

}  // namespace gecko
