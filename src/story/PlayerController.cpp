/*
 * Moves the gecko from node to node: a tap picks one of the offered nodes, Update runs toward it
 * and Land settles the arrival. m_targets holds the offer, m_target the choice and
 * m_previousTarget the last node landed on, while m_isMoved tells a run from a wait.
 * UsePowerCharge starts the same kind of run with a higher speed and the enemy colliders off, and
 * Land undoes both through ResetPowerCharge. Landing needs its order kept, since several steps
 * read state that a later step replaces.
 */
#include "story/PlayerController.h"

#include <cmath>

#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "hazards/TrailRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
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
#include "story/StoryChannels.h"
#include "story/StoryLink.h"
#include "world/WorldPlayLink.h"
#include "world/CameraFollow.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

// Without a registered manager, callers get one shared default-built object, so the reference is
// valid either way. Values written to that fallback last for the whole process and do not carry
// over to a manager registered later.
PlayerManager& PlayerManager::Tuning() {
    static PlayerManager fallback;
    PlayerManager* p = GameStateManager::PlayerManager();
    return p ? *p : fallback;
}

int PlayerManager::GetRemainingPowerCharge() const { return StoryProgressionLink::Current().RemainingPowerCharge(); }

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

// m_speed holds the base speed without the skin's bonus. The bonus is read on each call, so a skin
// change takes effect on the next frame of a run.
float PlayerController::CurrentSpeed() const {
    return m_speed + StoryProgressionLink::Current().CurrentSkin().m_speed;
}

// Game over stops both taps and movement, even in the middle of a run. A tap is handled before the
// movement step, so the gecko sets off in the same frame.
void PlayerController::Update() {
    LevelController* lc = LevelController::Instance();
    if (lc && lc->IsGameOver()) return;
    ApplicationManager* app = GameStateManager::ApplicationManager();
    // The interface raycast comes last so that it runs only on a frame with a press and no open
    // panel.
    if (Input::GetMouseButtonDown(0) && !(app && app->IsUIPanelOpened()) && !IsPointerOverUIElement()) MoveGecko();
    NodeController* target = m_target.Get();
    if (m_isMoved && target) {
        Vector3 pos = transform().Position();
        Vector3 goal = target->transform().Position();
        // At zero distance there is no direction to look in, so the facing is left alone.
        if ((goal - pos).SqrMagnitude() > 0.f) transform().LookAt(goal);
        // MoveTowards does not overshoot: with 0.1 left and a step of 0.3 it returns the goal
        // itself. The tight arrival test below relies on this.
        transform().SetPosition(Vector3::MoveTowards(pos, goal, CurrentSpeed() * Time::DeltaTime()));
        if (CreatureAnimator* a = m_geckoCharacter.Get()) a->Run(true);
    }
    if (!target) return;
    // The squared limit of 1e-10 means a distance of 0.00001. The m_isMoved test keeps a waiting
    // gecko from landing again every frame.
    if (m_isMoved && (transform().Position() - target->transform().Position()).SqrMagnitude() < 1e-10f) Land();
}

void PlayerController::Land() {
    NodeController* target = m_target.Get();
    LevelController* lc = LevelController::Instance();
    // Cleared first because RedirectPlayer, called near the end, returns at once while a run is in
    // progress.
    m_isMoved = false;
    if (!LevelController::InLevelEditor())
        if (StageController* sc = Engine::Current().FindObjectOfType<StageController>()) {
            if (WorldEndlessLink::Current().IsEndlessMode())
                sc->EnableEndlessCloseArts();
            else
                sc->EnableCloseArts();
        }
    if (TrailRenderer* t = m_trailRenderer.Get())
        if (t->Enabled()) t->SetEnabled(false);
    // Must come before ResetPowerCharge, which clears this flag. A charged run has already cleared
    // the node's enemies at its start.
    if (!m_hasUsedPowerCharge) target->ClearEnemies();
    ResetPowerCharge();
    // Coming back to the node it left earns no star, raises no event and prunes nothing. Pruning
    // needs m_targets as it was offered before the run, so it comes before the erase.
    if (target != m_previousTarget.Get() && !LevelController::InLevelEditor()) {
        target->ShootStarToScoreBox();
        StoryChannels::Current().m_onNewNodeReached.Raise();
        if (lc) lc->DisableNodesOnUnchosenPath(target, m_targets);
        for (auto it = m_targets.begin(); it != m_targets.end(); ++it)
            if (*it != target) {
                // With A and B on offer and a landing on A, B is removed and A stays. The break is
                // needed because erase invalidates the iterator.
                m_targets.erase(it);
                break;
            }
    }
    // Set only after the comparison above; any earlier, every landing would look like a return to
    // the same node.
    m_previousTarget = m_target;
    if (lc) lc->UpdateSpawnedNode(&transform());
    if (CreatureAnimator* a = m_geckoCharacter.Get()) {
        a->Move(0, 0);
        a->Run(false);
    }
    m_onLanded.Invoke(target);
    RedirectPlayer(PlayerManager::Tuning().m_redirectionSpeed);
    if (CreatureAnimator* a = m_geckoCharacter.Get()) a->InitTurn();
    // Re-arms the turn animation, which the rotation's start callback plays only while this flag
    // is false.
    m_hasTurned = false;
}

void PlayerController::MoveGecko() {
    // The knock-back after a hit runs its course: a re-tap would send the gecko straight
    // back into the enemies it has just met.
    if (m_isMoved && HasReturnedToPreviousNode()) return;
    // The exact middle counts as right: on a screen 1080 wide, x = 539 is left and x = 540 is
    // right.
    m_isLeftTap = Input::MousePosition().x < static_cast<float>(Input::ScreenWidth()) * 0.5f;
    NodeController* t = GetTargetRing(m_isLeftTap);
    if (!t) return;
    // Outside a knock-back, a tap during a run also gets here, so the player can switch to the
    // other node on the way.
    m_target = t;
    m_isMoved = true;
    if (LevelController* lc = LevelController::Instance()) lc->EnableCloseNodes();
    PlaySfx("SFX_PLAYER_MOVES");
}

// Sides are judged by world x, not by list order: with nodes at x = 3 and x = -2, a left tap gives
// the second. A single node is returned for either side, and null means nothing is on offer.
NodeController* PlayerController::GetTargetRing(bool _isLeftTap) const {
    if (m_targets.empty()) return nullptr;
    if (m_targets.size() == 1) return m_targets[0];
    NodeController* a = m_targets[0];
    NodeController* b = m_targets[1];
    float ax = a->transform().Position().x, bx = b->transform().Position().x;
    if (_isLeftTap) return ax < bx ? a : b;
    return ax > bx ? a : b;
}

// Null or an empty list leaves no offer and keeps the old m_target. The list is copied, so the
// erase in Land does not change the node's own links.
void PlayerController::SetTargets(const std::vector<NodeController*>* _targets) {
    m_targets.clear();
    if (!_targets) return;
    // Repeats the lookup from Start, so this method does not depend on Start having run.
    if (!m_cameraFollow)
        if (Camera* cam = Camera::Main()) m_cameraFollow = cam->gameObject().GetComponent<CameraFollow>();
    m_targets = *_targets;
    if (CameraFollow* cf = m_cameraFollow.Get()) cf->AddTargets(m_targets);
    if (m_targets.size() == 2) {
        m_targets[0]->SetNodeColor(FIRST_CHOICE_TINT);
        m_targets[1]->SetNodeColor(SECOND_CHOICE_TINT);
    }
    if (m_targets.empty()) return;
    // A default choice only: m_isMoved is untouched, so Update does not run toward it until a move
    // begins.
    m_target = m_targets[0];
    m_targets[0]->DisplayEndlessModeUI();
}

// Gives the middle of the box around the nodes, not their average: x values of 0, 1 and 8 give 4,
// not 3. With no nodes it returns the origin.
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

// The angle has no sign, so it tells how far to turn but not which way; RedirectPlayer finds the
// side by comparing x.
float PlayerController::ViewAngleTo(const Transform& t, Vector3 point) const {
    return Vector3::Angle(t.Forward(), point - t.Position());
}

bool PlayerController::IsGreaterThanMinAngle(const Transform& t, Vector3 point) const {
    return ViewAngleTo(t, point) > MIN_ROTATION_ANGLE;
}

bool PlayerController::IsPlayerFacingTarget(const Transform& t, Vector3 point) const {
    return ViewAngleTo(t, point) <= m_faceTargetAngle;
}

// A small angle changes nothing. A larger one within m_faceTargetAngle, or game over, only resets
// the turn animation; beyond that the gecko is rotated by a tween.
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
    // The callbacks hold a Ref rather than this and test it, because the tween may outlive the
    // controller.
    Ref<PlayerController> self(this);
    tween->OnStart([self, centre] {
        PlayerController* p = self.Get();
        if (!p || p->m_hasTurned) return;
        if (CreatureAnimator* a = p->m_geckoCharacter.Get()) {
            // A gecko at x = 1 with the centre at x = 3 turns right; equal x turns left.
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

// Records the side without starting a move; UsePowerCharge reads it later.
void PlayerController::TapDirection(float _x) { m_isLeftTap = _x < static_cast<float>(Input::ScreenWidth()) * 0.5f; }

void PlayerController::InitGeckoSpeed() {
    m_speed = StoryProgressionLink::Current().MovementSpeed();
}

// Does nothing unless a charge is active, so Land can call it on every arrival. The base speed is
// read afresh rather than divided back, which drops the boost exactly.
void PlayerController::ResetPowerCharge() {
    if (!m_hasUsedPowerCharge) return;
    InitGeckoSpeed();
    m_hasUsedPowerCharge = false;
    if (StageController* sc = Engine::Current().FindObjectOfType<StageController>()) sc->ToggleEnemiesCollider(true);
}

// Only the height changes; x and z stay as placed in the scene.
void PlayerController::InitPlayerPosition() {
    EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager();
    Vector3 p = transform().Position();
    p.y = a ? a->GetPlayerPositionOnLayer().y : 0.f;
    transform().SetPosition(p);
}

void PlayerController::InitGeckoSkin() {
    std::string material = StoryProgressionLink::Current().CurrentSkinMaterial();
    // An empty name keeps the materials already set.
    if (!material.empty()) m_geckoMaterials = {material};
}

void PlayerController::InitSkinSize() {
    float s = StoryProgressionLink::Current().CurrentSkin().m_size;
    transform().SetLocalScale({s, s, s});
}

void PlayerController::OnTriggerEnter(Collider& other) { m_hitResponse.OnEnemyHit(other); }

// Returns true only when a charged run begins. It refuses after game over, with no charge left or
// during a run.
bool PlayerController::UsePowerCharge() {
    LevelController* lc = LevelController::Instance();
    if ((lc && lc->IsGameOver()) || StoryProgressionLink::Current().RemainingPowerCharge() <= 0 || m_isMoved) return false;
    NodeController* next = GetTargetRing(m_isLeftTap);
    // With no node offered there is nowhere to run: spending a charge would leave the gecko
    // "moving" with no target.
    if (!next) return false;
    // With no enemies to pass, the charge is kept and an ordinary move is tried, so false does not
    // mean the gecko stayed put.
    if (next->GetNumberOfEnemies() == 0) {
        MoveGecko();
        return false;
    }
    // Only the base is boosted: with a base of 4 and a skin bonus of 1, the speed goes from 5 to
    // 7, not 7.5.
    m_speed *= 1.5f;
    m_hasUsedPowerCharge = true;
    StoryChannels::Current().m_onPowerChargeUsed.Raise();
    if (StageController* sc = Engine::Current().FindObjectOfType<StageController>()) sc->ToggleEnemiesCollider(false);
    // The node checked above, on the side the player last chose: the pointer is on the HUD
    // button now, and its side says nothing about where the player means to go.
    m_target = next;
    if (TrailRenderer* t = m_trailRenderer.Get()) t->SetEnabled(true);
    m_isMoved = true;
    if (lc) lc->EnableCloseNodes();
    PlaySfx("SFX_PLAYER_MOVES");
    if (NodeController* t = m_target.Get()) t->ClearEnemies();
    return true;
}

}  // namespace gecko
