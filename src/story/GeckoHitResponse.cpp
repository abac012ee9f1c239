/*
 * Decides what an enemy's touch does to the gecko and carries out the result. OnEnemyHit either
 * sends it back to its previous target or ends the run. A lost run sets game over, raises the
 * channels and starts a chain: camera zoom, real-time pause, flip, then drop and camera track,
 * with the game-over event at the end. Each stage is started when the one before completes, so a
 * stage that stops early ends the chain. The reset methods put the player back in place and clear
 * game over.
 */
#include "story/GeckoHitResponse.h"

#include "foundation/ApplicationManager.h"
#include "foundation/CameraManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "foundation/SoundRequests.h"
#include "hazards/EffectsController.h"
#include "hazards/EnemyController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/tween/Tweens.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/PlayerManager.h"
#include "story/StoryChannels.h"
#include "world/WorldPlayLink.h"
#include "world/CameraFollow.h"

namespace gecko {
namespace {

void Haptic(EFFECT_INTENSITY i) {
    if (EffectsController* fx = EffectsController::Instance()) fx->PlayHapticEffect(i);
}

void ShakeScreen() {
    if (EffectsController* fx = EffectsController::Instance()) fx->ShakeScreen();
}

}  // namespace

GeckoHitResponse::GeckoHitResponse(PlayerController& _owner) : m_owner(_owner) {}

void GeckoHitResponse::ChangeGeckoColor() {
    // The front entry is the skin even during a running flash, as the list is then skin plus red,
    // so a repeated call still restores the right one.
    std::string first = m_owner.m_geckoMaterials.empty() ? std::string() : m_owner.m_geckoMaterials.front();
    m_owner.m_geckoMaterials = {first, PlayerManager::Tuning().m_redgeckoMaterial};
    TimerScheduler& timers = Engine::Current().Timers();
    // A new flash restarts the duration; the old timer would otherwise remove the red too early.
    if (m_colorTimer) timers.Cancel(m_colorTimer);
    TimerScheduler::Options o;
    // Counted in real time, so the time pause after a fatal hit does not prolong the red.
    o.realTime = true;
    // The callback uses this object, which belongs to the owner, so the timer is tied to the
    // owner's life.
    o.owner = m_owner.LifeToken();
    o.hasOwner = true;
    m_colorTimer = timers.Register(PlayerManager::Tuning().m_colorChangeDuration, [this, first] {
        m_owner.m_geckoMaterials = {first};
        m_hasEnemyTouchedPlayer = false;
        m_colorTimer = 0;
    }, o);
}

void GeckoHitResponse::OnEnemyHit(Collider& _other) {
    LevelController* lc = LevelController::Instance();
    if (!_other.gameObject().CompareTag(LevelsManager::ENEMY_TAG) || (lc && lc->IsGameOver())) return;
    // Knocked back by a hit: no second hit until the gecko has landed back, or a few frames
    // in the enemies' sweep would take every shield at once.
    if (m_hasReturnedToPreviousNode) return;
    StoryChannels& channels = StoryChannels::Current();
    channels.m_onGeckoHit.Raise();
    m_hasEnemyTouchedPlayer = true;
    ChangeGeckoColor();
    bool endless = WorldEndlessLink::Current().IsEndlessMode();
    // The free pass is for story play; an endless run gets none, whatever its stage number.
    bool stageOne = !endless && lc && lc->GetCurrentStage() == 1;
    // UsedShield is asked before the stage test, so it runs on stage 1 as well, where one shield
    // is then added.
    if ((lc && lc->UsedShield()) || stageOne) {
        if (stageOne && lc) lc->UpdateRemainingShields(+1);
        // From here the guard above ignores touches until SetReturnedToPreviousNode clears the
        // flag.
        m_hasReturnedToPreviousNode = true;
        PlaySfx("SFX_PLAYER_HITS_ENEMY_BUT_HAS_A_LIFE");
        Haptic(EFFECT_INTENSITY::SOFT_SHORT);
        ShakeScreen();
        // Changing the target is what sends the gecko back; its position is not touched here.
        m_owner.m_target = m_owner.m_previousTarget;
        return;
    }
    channels.m_onPlayerFailed.Raise();
    EnemyController* enemy = _other.gameObject().GetComponent<EnemyController>();
    if (lc) lc->SetEnemyTypeKilledPlayer(enemy ? enemy->GetEnemy().m_enemyType : ENEMY_TYPE::NONE);
    if (!LevelController::InLevelEditor()) Haptic(EFFECT_INTENSITY::HARD);
    // Set before the channels below are raised, so their listeners already find the game over, and
    // further touches return early.
    if (lc) lc->SetGameOver(true);
    channels.m_onGameOverEntered.Raise();
    if (endless) {
        channels.m_onEndlessRunLost.Raise();
    } else {
        NodeController* prev = m_owner.m_previousTarget.Get();
        channels.m_onMatchEnded.Raise({"loss", lc ? lc->GetCurrentStage() : 1, lc ? lc->GetCurrentLevel() : 1,
                                       prev ? prev->GetNodeIndex() : 0});
    }
    if (CreatureAnimator* anim = m_owner.m_geckoCharacter.Get()) {
        anim->Move(0, 0);
        anim->Run(false);
    }
    m_owner.m_isMoved = false;
    Camera* cam = Camera::Main();
    CameraManager* cm = GameStateManager::CameraManager();
    // With no camera to zoom, the completion is called directly so that the chain still goes on.
    if (!cam) {
        OnFatalZoomComplete();
        return;
    }
    // The camera may go away during the tween; the reference then makes the getter return 0 and
    // the setter do nothing.
    Ref<Camera> camRef(cam);
    auto zoom = Tweens::To([camRef] { return camRef ? camRef->orthographicSize : 0.f; },
                           [camRef](float v) {
                               if (Camera* c = camRef.Get()) c->orthographicSize = v;
                           },
                           cm ? cm->m_targetOrthoSize : 4.f, cm ? cm->m_zoomDuration : 0.4f);
    zoom->SetEase(Ease::OutQuad);
    zoom->SetLink(m_owner.LifeToken());
    zoom->OnComplete([this] { OnFatalZoomComplete(); });
}

void GeckoHitResponse::OnFatalZoomComplete() {
    // A gecko switched off during the zoom gets no pause, fall or game-over event.
    if (!m_owner.gameObject().ActiveInHierarchy()) return;
    Engine::Current().Routines().Start(&m_owner, FatalPause());
}

Routine GeckoHitResponse::FatalPause() {
    ApplicationManager* app = GameStateManager::ApplicationManager();
    bool editor = LevelController::InLevelEditor();
    if (!editor && app) app->PauseTime();
    // The wait uses real seconds, because one measured in game time would not end while time is
    // paused.
    co_await WaitForSecondsRealtime(PlayerManager::Tuning().m_gamePauseDuration);
    if (!editor && app) app->UnPauseTime();
    ShakeScreen();
    Fall();
}

void GeckoHitResponse::Fall() {
    if (CreatureAnimator* a = m_owner.m_geckoCharacter.Get()) a->Jump();
    Vector3 p = m_owner.transform().Position();
    p.y += PlayerController::FALL_Y_POS_OFFSET;
    m_owner.transform().SetPosition(p);
    // The vertical offset counts twice: from height y with offset d, the gecko is placed at y + d
    // and ends at y + 2d, with z lower by 30.
    Vector3 fallPoint = p + Vector3{0.f, PlayerController::FALL_Y_POS_OFFSET, -30.f};
    // The camera lets go of the gecko, so that the track tween below can move it instead of the
    // follow.
    if (CameraFollow* cf = m_owner.m_cameraFollow.Get()) cf->m_player.Reset();
    auto flip = Tweens::Rotate(m_owner.transform(), Quaternion::Euler(-180.f, 0.f, 0.f), PlayerManager::Tuning().m_rotateDuration);
    flip->SetEase(Ease::InQuad);
    // The controller may be gone when the flip ends, so the callback holds a reference and tests
    // it.
    Ref<PlayerController> self(&m_owner);
    flip->OnComplete([self, fallPoint] {
        PlayerController* pc = self.Get();
        if (!pc) return;
        PlaySfx("SFX_PLAYER_HITS_ENEMY_AND_DIES");
        Tweens::Move(pc->transform(), fallPoint, PlayerManager::Tuning().m_fallDuration)->SetEase(Ease::InQuad);
        bool endless = WorldEndlessLink::Current().IsEndlessMode();
        // The manager is looked up when the event is due, after the camera track, while the mode
        // was read when the flip ended.
        auto raise = [endless] {
            GameStateManager* g = GameStateManager::Instance();
            if (!g) return;
            GameEvent* e = endless ? g->m_onEndlessModeGameOver : g->m_onGameOver;
            if (e) e->Raise();
        };
        Camera* cam = Camera::Main();
        CameraManager* cm = GameStateManager::CameraManager();
        if (!cam) {
            raise();
            return;
        }
        Vector3 c = cam->transform().Position();
        c.z -= cm ? cm->m_cameraTrackdownDistance : 6.f;
        auto track = Tweens::Move(cam->transform(), c, cm ? cm->m_cameraTrackdownDuration : 1.5f);
        track->SetEase(Ease::OutQuad);
        track->OnComplete(raise);
    });
}

void GeckoHitResponse::ResetPlayerToPreviousTarget() {
    NodeController* prev = m_owner.m_previousTarget.Get();
    if (!prev) return;
    m_owner.transform().SetPosition(prev->transform().Position());
    Engine::Current().Routines().Start(&m_owner, ReturnToNode());
}

Routine GeckoHitResponse::ReturnToNode() {
    // The goal is fixed here, so a later change of the previous target does not move it.
    m_returnNode = m_owner.m_previousTarget;
    // The condition captures only `this`: temporaries with their own destructors inside a
    // co_await expression are not safe with every compiler.
    auto arrived = WaitUntil([this] {
        NodeController* n = m_returnNode.Get();
        // A node that is gone counts as reached; otherwise the wait would not end.
        if (!n) return true;
        Transform& t = m_owner.m_geckoCharacter ? m_owner.m_geckoCharacter->transform() : m_owner.transform();
        // The squared distance limit of 1e-10 means within 0.00001 units of the node.
        return (t.Position() - n->transform().Position()).SqrMagnitude() < 1e-10f;
    });
    co_await arrived;
    if (LevelController* lc = LevelController::Instance()) {
        lc->SetPlayerTransitionNode(true);
        // Game over is cleared after arrival, so while it is set, touches on the way back are
        // ignored.
        lc->SetGameOver(false);
    }
    auto turn = Tweens::Rotate(m_owner.transform(), Quaternion::Euler(m_owner.GetTargetRotation()), PlayerManager::Tuning().m_redirectionSpeed);
    turn->SetEase(Ease::OutQuad);
    Ref<PlayerController> self(&m_owner);
    turn->OnComplete([self] {
        if (PlayerController* p = self.Get())
            if (CreatureAnimator* a = p->m_geckoCharacter.Get()) a->Move(0, 0);
    });
    if (CameraFollow* cf = m_owner.m_cameraFollow.Get()) {
        cf->SetTarget(&m_owner.transform());
        cf->ResetCameraPosition();
    }
}

void GeckoHitResponse::ResetPlayerState() {
    m_owner.InitPlayerPosition();
    // Undoes the half turn that Fall gives the gecko.
    m_owner.transform().SetRotation(Quaternion::Identity());
    if (LevelController* lc = LevelController::Instance()) lc->SetGameOver(false);
    if (CameraFollow* cf = m_owner.m_cameraFollow.Get()) cf->SetTarget(&m_owner.transform());
}

}  // namespace gecko
