#include "story/PlayerController.h"

#include <cmath>

#include "foundation/ApplicationManager.h"
#include "foundation/CameraManager.h"
#include "foundation/GameStateManager.h"
#include "hazards/EffectsController.h"
#include "hazards/EnemyController.h"
#include "hazards/TrailRenderer.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/Renderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UIRaycaster.h"
#include "foundation/SoundRequests.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerManager.h"
#include "story/StageController.h"
#include "story/StoryLink.h"
#include "world/CameraFollow.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {
namespace {

bool IsEndless() { return StoryLink::Current().IsEndlessMode(); }

bool IsLevelEditor() {
    LevelController* lc = LevelController::Instance();
    return lc && lc->IsLevelEditor();
}

PlayerManager& Tuning() {
    static PlayerManager fallback;
    PlayerManager* p = GameStateManager::PlayerManager();
    return p ? *p : fallback;
}

void Haptic(EFFECT_INTENSITY i) {
    if (EffectsController* fx = EffectsController::Instance()) fx->PlayHapticEffect(i);
}

void ShakeScreen() {
    if (EffectsController* fx = EffectsController::Instance()) fx->ShakeScreen();
}

}  // namespace

int PlayerManager::GetRemainingPowerCharge() const { return StoryLink::Current().RemainingPowerCharge(); }

PlayerController* PlayerController::FindInScene() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().FindObjectOfType<PlayerController>();
}

void PlayerController::Start() {
    if (!m_cameraFollow)
        if (Camera* cam = Camera::Main()) m_cameraFollow = cam->gameObject().GetComponent<CameraFollow>();
    gameObject().GetEngine().Tweens().SetCapacity(500, 50);
    InitPlayerPosition();
    InitGeckoSpeed();
    InitGeckoSkin();
    InitSkinSize();
}

float PlayerController::CurrentSpeed() const {
    return m_speed + StoryLink::Current().CurrentSkin().m_speed;
}

void PlayerController::Update() {
    LevelController* lc = LevelController::Instance();
    if (lc && lc->IsGameOver()) return;
    ApplicationManager* app = GameStateManager::ApplicationManager();
    if (Input::GetMouseButtonDown(0) && !(app && app->IsUIPanelOpened()) && !IsPointerOverUIElement()) MoveGecko();
    NodeController* target = m_target.Get();
    if (m_isMoved && target) {
        Vector3 pos = transform().Position();
        Vector3 goal = target->transform().Position();
        if ((goal - pos).SqrMagnitude() > 0.f) transform().LookAt(goal);
        transform().SetPosition(Vector3::MoveTowards(pos, goal, CurrentSpeed() * Time::DeltaTime()));
        if (CreatureAnimator* a = m_geckoCharacter.Get()) a->Run(true);
    }
    if (!target) return;
    if (m_isMoved && (transform().Position() - target->transform().Position()).SqrMagnitude() < 1e-10f) Land();
}

void PlayerController::Land() {
    NodeController* target = m_target.Get();
    LevelController* lc = LevelController::Instance();
    m_isMoved = false;
    if (!IsLevelEditor())
        if (StageController* sc = Engine::Current().FindObjectOfType<StageController>()) {
            if (IsEndless())
                sc->EnableEndlessCloseArts();
            else
                sc->EnableCloseArts();
        }
    if (TrailRenderer* t = m_trailRenderer.Get())
        if (t->Enabled()) t->SetEnabled(false);
    if (!m_hasUsedPowerCharge) target->ClearEnemies();
    ResetPowerCharge();
    if (target != m_previousTarget.Get() && !IsLevelEditor()) {
        target->ShootStarToScoreBox();
        StoryLink::Current().IncreaseEndlessDistance();
        if (lc) lc->DisableNodesOnUnchosenPath(target, m_targets);
        for (auto it = m_targets.begin(); it != m_targets.end(); ++it)
            if (*it != target) {
                m_targets.erase(it);
                break;
            }
    }
    m_previousTarget = m_target;
    if (lc) lc->UpdateSpawnedNode(&transform());
    if (CreatureAnimator* a = m_geckoCharacter.Get()) {
        a->Move(0, 0);
        a->Run(false);
    }
    if (lc) {
        lc->SetPlayerTransitionNode(true);
        lc->IncreaseNode(target);
    }
    RedirectPlayer(Tuning().m_redirectionSpeed);
    if (CreatureAnimator* a = m_geckoCharacter.Get()) a->InitTurn();
    m_hasTurned = false;
}

void PlayerController::MoveGecko() {
    m_isLeftTap = Input::MousePosition().x < static_cast<float>(Input::ScreenWidth()) * 0.5f;
    NodeController* t = GetTargetRing(m_isLeftTap);
    if (!t) return;
    m_target = t;
    m_isMoved = true;
    if (LevelController* lc = LevelController::Instance()) lc->EnableCloseNodes();
    PlaySfx("SFX_PLAYER_MOVES");
}

NodeController* PlayerController::GetTargetRing(bool _isLeftTap) const {
    if (m_targets.empty()) return nullptr;
    if (m_targets.size() == 1) return m_targets[0];
    NodeController* a = m_targets[0];
    NodeController* b = m_targets[1];
    float ax = a->transform().Position().x, bx = b->transform().Position().x;
    if (_isLeftTap) return ax < bx ? a : b;
    return ax > bx ? a : b;
}

void PlayerController::SetTargets(const std::vector<NodeController*>* _targets) {
    m_targets.clear();
    if (!_targets) return;
    if (!m_cameraFollow)
        if (Camera* cam = Camera::Main()) m_cameraFollow = cam->gameObject().GetComponent<CameraFollow>();
    m_targets = *_targets;
    if (CameraFollow* cf = m_cameraFollow.Get()) cf->AddTargets(m_targets);
    if (m_targets.size() == 2) {
        m_targets[0]->SetNodeColor({0.f, 1.f, 0.f, 1.f});
        m_targets[1]->SetNodeColor({226.f / 255.f, 78.f / 255.f, 4.f / 255.f, 1.f});
    }
    if (m_targets.empty()) return;
    m_target = m_targets[0];
    m_targets[0]->DisplayEndlessModeUI();
}

Vector3 PlayerController::GetCenterPoint() const {
    if (m_targets.empty()) return Vector3::Zero();
    if (m_targets.size() == 1) return m_targets[0]->transform().Position();
    Vector3 lo = m_targets[0]->transform().Position(), hi = lo;
    for (NodeController* n : m_targets) {
        Vector3 p = n->transform().Position();
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    return (lo + hi) * 0.5f;
}

Vector3 PlayerController::GetTargetRotation() const {
    Vector3 dir = GetCenterPoint() - transform().Position();
    return Quaternion::LookRotation(dir).EulerAngles();
}

float PlayerController::ViewAngleTo(const Transform& t, Vector3 point) const {
    return Vector3::Angle(t.Forward(), point - t.Position());
}

bool PlayerController::IsGreaterThanMinAngle(const Transform& t, Vector3 point) const {
    return ViewAngleTo(t, point) > MIN_ROTATION_ANGLE;
}

bool PlayerController::IsPlayerFacingTarget(const Transform& t, Vector3 point) const {
    return ViewAngleTo(t, point) <= m_faceTargetAngle;
}

void PlayerController::RedirectPlayer(float _redirectionSpeed) {
    if (m_isMoved) return;
    Vector3 centre = GetCenterPoint();
    if (!IsGreaterThanMinAngle(transform(), centre)) return;
    LevelController* lc = LevelController::Instance();
    CreatureAnimator* anim = m_geckoCharacter.Get();
    if (IsPlayerFacingTarget(transform(), centre) || (lc && lc->IsGameOver())) {
        if (anim) anim->InitTurn();
        m_hasTurned = false;
        return;
    }
    Quaternion look = Quaternion::LookRotation(centre - transform().Position());
    auto tween = Tweens::Rotate(transform(), look, _redirectionSpeed);
    tween->SetEase(Ease::OutQuad);
    Ref<PlayerController> self(this);
    tween->OnStart([self, centre] {
        PlayerController* p = self.Get();
        if (!p || p->m_hasTurned) return;
        if (CreatureAnimator* a = p->m_geckoCharacter.Get()) {
            if (p->transform().Position().x < centre.x)
                a->TurnRight();
            else
                a->TurnLeft();
        }
        p->m_hasTurned = true;
    });
    tween->OnComplete([self] {
        if (PlayerController* p = self.Get())
            if (CreatureAnimator* a = p->m_geckoCharacter.Get()) a->Move(0, 0);
    });
}

bool PlayerController::IsPointerOverUIElement() const {
    if (!Engine::HasCurrent()) return false;
    return UIRaycaster::IsOverLayer(Engine::Current(), UIRaycaster::PointerPosition(), UI_LAYER);
}

void PlayerController::TapDirection(float _x) { m_isLeftTap = _x < static_cast<float>(Input::ScreenWidth()) * 0.5f; }

void PlayerController::InitGeckoSpeed() {
    m_speed = StoryLink::Current().MovementSpeed();
}

void PlayerController::ResetPowerCharge() {
    if (!m_hasUsedPowerCharge) return;
    InitGeckoSpeed();
    m_hasUsedPowerCharge = false;
    if (StageController* sc = Engine::Current().FindObjectOfType<StageController>()) sc->ToggleEnemiesCollider(true);
}

void PlayerController::InitPlayerPosition() {
    EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager();
    Vector3 p = transform().Position();
    p.y = a ? a->GetPlayerPositionOnLayer().y : 0.f;
    transform().SetPosition(p);
}

void PlayerController::InitGeckoSkin() {
    std::string material = StoryLink::Current().CurrentSkinMaterial();
    if (!material.empty()) m_geckoMaterials = {material};
}

void PlayerController::InitSkinSize() {
    float s = StoryLink::Current().CurrentSkin().m_size;
    transform().SetLocalScale({s, s, s});
}

void PlayerController::ChangeGeckoColor() {
    std::string first = m_geckoMaterials.empty() ? std::string() : m_geckoMaterials.front();
    m_geckoMaterials = {first, Tuning().m_redgeckoMaterial};
    TimerScheduler& timers = Engine::Current().Timers();
    if (m_colorTimer) timers.Cancel(m_colorTimer);
    TimerScheduler::Options o;
    o.realTime = true;
    o.owner = LifeToken();
    o.hasOwner = true;
    m_colorTimer = timers.Register(Tuning().m_colorChangeDuration, [this, first] {
        m_geckoMaterials = {first};
        m_hasEnemyTouchedPlayer = false;
        m_colorTimer = 0;
    }, o);
}

void PlayerController::OnTriggerEnter(Collider& other) {
    LevelController* lc = LevelController::Instance();
    if (!other.gameObject().CompareTag(LevelsManager::ENEMY_TAG) || (lc && lc->IsGameOver())) return;
    StoryLink& link = StoryLink::Current();
    link.ResetPerfectDistance();
    m_hasEnemyTouchedPlayer = true;
    ChangeGeckoColor();
    bool endless = IsEndless();
    bool stageOne = !endless && lc && lc->GetCurrentStage() == 1;
    if ((lc && lc->UsedShield()) || stageOne) {
        if (stageOne && lc) lc->UpdateRemainingShields(+1);
        m_hasReturnedToPreviousNode = true;
        PlaySfx("SFX_PLAYER_HITS_ENEMY_BUT_HAS_A_LIFE");
        Haptic(EFFECT_INTENSITY::SOFT_SHORT);
        ShakeScreen();
        m_target = m_previousTarget;
        return;
    }
    link.OnPlayerFailed();
    EnemyController* enemy = other.gameObject().GetComponent<EnemyController>();
    if (lc) lc->SetEnemyTypeKilledPlayer(enemy ? enemy->GetEnemy().m_enemyType : ENEMY_TYPE::NONE);
    if (!IsLevelEditor()) Haptic(EFFECT_INTENSITY::HARD);
    if (lc) lc->SetGameOver(true);
    link.DisableShopButton();
    if (endless) {
        link.TriggerEndlessRunLost();
    } else {
        NodeController* prev = m_previousTarget.Get();
        link.TriggerMatchEvent("loss", lc ? lc->GetCurrentStage() : 1, lc ? lc->GetCurrentLevel() : 1,
                               prev ? prev->GetNodeIndex() : 0);
    }
    if (CreatureAnimator* anim = m_geckoCharacter.Get()) {
        anim->Move(0, 0);
        anim->Run(false);
    }
    m_isMoved = false;
    Camera* cam = Camera::Main();
    CameraManager* cm = GameStateManager::CameraManager();
    if (!cam) {
        OnFatalZoomComplete();
        return;
    }
    Ref<Camera> camRef(cam);
    auto zoom = Tweens::To([camRef] { return camRef ? camRef->orthographicSize : 0.f; },
                           [camRef](float v) {
                               if (Camera* c = camRef.Get()) c->orthographicSize = v;
                           },
                           cm ? cm->m_targetOrthoSize : 4.f, cm ? cm->m_zoomDuration : 0.4f);
    zoom->SetEase(Ease::OutQuad);
    zoom->SetLink(LifeToken());
    zoom->OnComplete([this] { OnFatalZoomComplete(); });
}

void PlayerController::OnFatalZoomComplete() {
    if (!gameObject().ActiveInHierarchy()) return;
    Engine::Current().Routines().Start(this, FatalPause());
}

Routine PlayerController::FatalPause() {
    ApplicationManager* app = GameStateManager::ApplicationManager();
    bool editor = IsLevelEditor();
    if (!editor && app) app->PauseTime();
    co_await WaitForSecondsRealtime(Tuning().m_gamePauseDuration);
    if (!editor && app) app->UnPauseTime();
    ShakeScreen();
    Fall();
}

void PlayerController::Fall() {
    if (CreatureAnimator* a = m_geckoCharacter.Get()) a->Jump();
    Vector3 p = transform().Position();
    p.y += FALL_Y_POS_OFFSET;
    transform().SetPosition(p);
    Vector3 fallPoint = p + Vector3{0.f, FALL_Y_POS_OFFSET, -30.f};
    if (CameraFollow* cf = m_cameraFollow.Get()) cf->m_player.Reset();
    auto flip = Tweens::Rotate(transform(), Quaternion::Euler(-180.f, 0.f, 0.f), Tuning().m_rotateDuration);
    flip->SetEase(Ease::InQuad);
    Ref<PlayerController> self(this);
    flip->OnComplete([self, fallPoint] {
        PlayerController* pc = self.Get();
        if (!pc) return;
        PlaySfx("SFX_PLAYER_HITS_ENEMY_AND_DIES");
        Tweens::Move(pc->transform(), fallPoint, Tuning().m_fallDuration)->SetEase(Ease::InQuad);
        bool endless = IsEndless();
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

void PlayerController::UsePowerCharge() {
    LevelController* lc = LevelController::Instance();
    StoryLink& link = StoryLink::Current();
    if ((lc && lc->IsGameOver()) || link.RemainingPowerCharge() <= 0 || m_isMoved) return;
    NodeController* next = GetTargetRing(m_isLeftTap);
    // With no node offered there is nowhere to run: spending a charge would leave the gecko
    // "moving" with no target.
    if (!next) return;
    if (next->GetNumberOfEnemies() == 0) {
        MoveGecko();
        return;
    }
    m_speed *= 1.5f;
    m_hasUsedPowerCharge = true;
    link.SpendPowerCharge();
    if (StageController* sc = Engine::Current().FindObjectOfType<StageController>()) sc->ToggleEnemiesCollider(false);
    m_isLeftTap = Input::MousePosition().x < static_cast<float>(Input::ScreenWidth()) * 0.5f;
    m_target = GetTargetRing(m_isLeftTap);
    if (TrailRenderer* t = m_trailRenderer.Get()) t->SetEnabled(true);
    m_isMoved = true;
    if (lc) lc->EnableCloseNodes();
    PlaySfx("SFX_PLAYER_MOVES");
    if (NodeController* t = m_target.Get()) t->ClearEnemies();
}

void PlayerController::ResetPlayerToPreviousTarget() {
    NodeController* prev = m_previousTarget.Get();
    if (!prev) return;
    transform().SetPosition(prev->transform().Position());
    Engine::Current().Routines().Start(this, ReturnToNode());
}

Routine PlayerController::ReturnToNode() {
    m_returnNode = m_previousTarget;
    // The condition captures only `this`: temporaries with their own destructors inside a
    // co_await expression are not safe with every compiler.
    auto arrived = WaitUntil([this] {
        NodeController* n = m_returnNode.Get();
        if (!n) return true;
        Transform& t = m_geckoCharacter ? m_geckoCharacter->transform() : transform();
        return (t.Position() - n->transform().Position()).SqrMagnitude() < 1e-10f;
    });
    co_await arrived;
    if (LevelController* lc = LevelController::Instance()) {
        lc->SetPlayerTransitionNode(true);
        lc->SetGameOver(false);
    }
    auto turn = Tweens::Rotate(transform(), Quaternion::Euler(GetTargetRotation()), Tuning().m_redirectionSpeed);
    turn->SetEase(Ease::OutQuad);
    Ref<PlayerController> self(this);
    turn->OnComplete([self] {
        if (PlayerController* p = self.Get())
            if (CreatureAnimator* a = p->m_geckoCharacter.Get()) a->Move(0, 0);
    });
    if (CameraFollow* cf = m_cameraFollow.Get()) {
        cf->SetTarget(&transform());
        cf->ResetCameraPosition();
    }
}

void PlayerController::ResetPlayerState() {
    InitPlayerPosition();
    transform().SetRotation(Quaternion::Identity());
    if (LevelController* lc = LevelController::Instance()) lc->SetGameOver(false);
    if (CameraFollow* cf = m_cameraFollow.Get()) cf->SetTarget(&transform());
}

}  // namespace gecko
