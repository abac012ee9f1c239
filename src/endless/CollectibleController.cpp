/*
 * Runs an endless-mode pickup from its first pass along the path to its return to the pool.
 * FixedUpdate places it from the time elapsed in the current pass and m_speed, while the EndWait
 * routine lowers and restores that same m_speed once a path end is reached. A touch by the player
 * gives the gain, plays a sound, launches an icon towards the HUD and returns the pickup; Update
 * and OnBecameInvisible return one that the player has passed.
 */
#include "endless/CollectibleController.h"

#include <algorithm>

#include "foundation/SoundRequests.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "hazards/TrailRenderer.h"
#include "story/PlayerController.h"

namespace gecko {

namespace {

constexpr const char* PLAYER_TAG = "Player";

// Turns the centre of a HUD element from pixels into a world point of the canvas camera. A rect at
// x 700 with width 200 on a 1600 pixel wide view has its centre at 800, so viewport x is 0.5. An
// object without a RectTransform gives its own position, and _z is not used.
Vector3 CanvasCentreOf(GameObject& _obj, const Camera& _canvasCam, float _z) {
    const RectTransform* rect = _obj.GetComponent<RectTransform>();
    if (!rect) return _obj.transform().Position();
    const UIRect r = rect->WorldRect();
    // At least 1, so a camera without a size yet does not cause a division by zero.
    const float w = static_cast<float>(std::max(1, _canvasCam.PixelWidth()));
    const float h = static_cast<float>(std::max(1, _canvasCam.PixelHeight()));
    Vector3 p = _canvasCam.ViewportToWorldPoint({(r.x + r.width * 0.5f) / w, (r.y + r.height * 0.5f) / h, 0.f});
    p.z = _z;
    return p;
}

}  // namespace

// Eases from 0 at _edge0 to 1 at _edge1 and stays flat outside them; a quarter of the way gives
// 0.15625. The edges must differ, since their difference is the divisor.
float CollectibleController::SmoothStep(float _edge0, float _edge1, float _x) {
    const float t = std::clamp((_x - _edge0) / (_edge1 - _edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// Speed and rotation are set before the routine starts, because EndWait tests the path's ends and
// takes m_speed as the speed to come back to.
void CollectibleController::SetSpeed(float _speed, const Quaternion& _rotation) {
    m_speed = _speed;
    if (PathCreator* p = m_path.Get()) p->transform().SetRotation(_rotation);
    InitSpeedPulse();
}

void CollectibleController::SetCollectibleInfo(const CollectibleInfo& _info) {
    m_collectibleInfo = _info;
    if (SpriteRenderer* icon = m_collectibleIcon.Get()) icon->sprite = _info.m_sprite;
}

void CollectibleController::InitSpeedPulse() { Engine::Current().Routines().Start(this, EndWait()); }

void CollectibleController::Start() {
    // Once in the object's life: a pooled object that comes back keeps its pass.
    if (m_started) return;
    m_started = true;
    m_startTime = Time::TimeSinceStart();
    m_distanceTravelled = m_startDistance;
    if (PathCreator* p = m_path.Get())
        p->pathUpdated.AddListener(*this, [this] {
            // Finds the distance again for the place where the pickup now stands, since the old
            // one belonged to the old shape. It holds until the next FixedUpdate works it out from
            // the clock.
            if (PathCreator* path = m_path.Get())
                m_distanceTravelled = path->GetClosestDistanceAlongPath(transform().Position());
        });
}

void CollectibleController::FixedUpdate() {
    PathCreator* path = m_path.Get();
    if (!path) return;
    const float length = path->Length();
    // Path units covered in this pass, taken from the clock and not summed step by step, so a
    // change of m_speed counts for the whole pass so far.
    const float t = (Time::TimeSinceStart() - m_startTime) * m_speed;
    // A path of zero length counts as finished, which avoids dividing by zero.
    const float p = length > 0.f ? std::clamp(t / length, 0.f, 1.f) : 1.f;
    const float e = std::clamp(p * p * (3.f - 2.f * p), 0.f, 1.f);
    // A backward pass runs from the far end, and m_movingForward begins as false, so the first
    // pass does too. On a length of 8, a quarter of the pass eases to 0.15625: 1.25 going forward,
    // 6.75 going back.
    m_distanceTravelled = m_movingForward ? length * e : length - length * e;
    transform().SetPosition(path->GetPointAtDistance(m_distanceTravelled, m_endOfPathInstruction));
    // Only Reverse turns round and restarts the clock. With another instruction the clamped
    // progress holds the pickup at the end of its pass.
    if (t >= length && m_endOfPathInstruction == EndOfPath::Reverse) {
        m_movingForward = !m_movingForward;
        m_startTime = Time::TimeSinceStart();
    }
}

// Tests the distance to the minimum and maximum corners of the path's bounding box, not the
// distance along the path. An end of the path therefore counts only if it lies within
// DISTANCE_MARGIN of one of those corners.
bool CollectibleController::AtPathEnd() const {
    PathCreator* path = m_path.Get();
    if (!path) return false;
    const Bounds b = path->GetWorldBounds();
    const Vector3 mn = b.Min(), mx = b.Max();
    Vector3 q = path->GetPointAtDistance(m_distanceTravelled, m_endOfPathInstruction);
    q = {std::clamp(q.x, mn.x, mx.x), std::clamp(q.y, mn.y, mx.y), std::clamp(q.z, mn.z, mx.z)};
    return Vector3::Distance(q, mn) <= DISTANCE_MARGIN || Vector3::Distance(q, mx) <= DISTANCE_MARGIN;
}

// One dip in speed for each start of the routine: a speed of 4 falls to 0.4 over a second, then
// climbs back to 4 over the next.
Routine CollectibleController::EndWait() {
    co_await WaitUntil([this] { return AtPathEnd(); });
    const float high = m_speed;
    const float low = m_speed * 0.1f;
    m_speed = high;
    auto down = Tweens::To([this] { return m_speed; }, [this](float v) { m_speed = v; }, low, PULSE_INTERPOLATION);
    // The tween's functions use this, so it is tied to the component's life.
    down->SetLink(LifeToken());
    // The wait is as long as the ramp down. A shorter one would leave two tweens writing m_speed
    // at the same time.
    co_await WaitForSeconds(PULSE_DURATION);
    auto up = Tweens::To([this] { return m_speed; }, [this](float v) { m_speed = v; }, high, PULSE_INTERPOLATION);
    up->SetLink(LifeToken());
}

void CollectibleController::OnTriggerEnter(Collider& _other) {
    if (!_other.gameObject().CompareTag(PLAYER_TAG)) return;
    if (m_collectibleInfo.m_type == EM_COLLECTIBLE_TYPE::SPEED) {
        if (auto* player = _other.gameObject().GetComponent<PlayerController>()) player->IncreaseSpeed(m_collectibleInfo.m_value);
    } else if (m_applyGain) {
        // Shields and charges: the limits are checked where they live.
        m_applyGain(m_collectibleInfo);
    }
    PlaySfx("SFX_COLLECT_COLLECTIBLE");
    // Must come before ReturnToPool, because the flight starts from the pickup's present position.
    FlyIconToHud();
    ReturnToPool();
}

void CollectibleController::FlyIconToHud() {
    const bool power = m_collectibleInfo.m_type == EM_COLLECTIBLE_TYPE::POWER_CHARGE;
    GameObject* icon = (power ? m_powerChargeIcon : m_lifeIcon).Get();
    GameObject* goal = (power ? m_powerChargeBox : m_shieldContainer).Get();
    Camera* canvasCam = m_canvasCamera.Get();
    Camera* main = Camera::Main();
    // Without one of these there is simply no flight; the gain has already been given.
    if (!icon || !goal || !canvasCam || !main) return;
    GameObject* copy = Engine::Current().Clone(*icon, icon->transform().Parent());
    if (!copy) return;
    // The pickup's place on screen, as a point of the HUD canvas's camera.
    const float z = canvasCam->transform().Position().z;
    // The world and the HUD are seen by different cameras, so the position goes through viewport
    // coordinates, which both share. Start and goal then use the same z.
    Vector3 start = canvasCam->ViewportToWorldPoint(main->WorldToViewportPoint(transform().Position()));
    start.z = z;
    copy->transform().SetPosition(start);
    copy->SetActive(true);
    // Paired with the decrement in OnComplete, so the count covers icons still under way.
    ++m_flights;
    // Icon and pickup can each disappear before the flight ends, so they are checked separately;
    // the icon is destroyed even if the pickup is gone.
    Ref<GameObject> copyRef(copy);
    Ref<CollectibleController> self(this);
    auto flight = Tweens::Move(copy->transform(), CanvasCentreOf(*goal, *canvasCam, z), HUD_FLIGHT_DURATION);
    flight->SetEase(Ease::Linear);
    flight->OnComplete([copyRef, self] {
        if (GameObject* c = copyRef.Get()) {
            if (auto* trail = c->GetComponent<TrailRenderer>()) trail->SetEnabled(false);
            c->SetActive(false);
            Engine::Current().Destroy(c);
        }
        if (CollectibleController* s = self.Get()) --s->m_flights;
    });
}

void CollectibleController::OnBecameInvisible() {
    // Only once the gecko has passed it; ahead of the gecko it waits.
    PlayerController* player = PlayerController::FindInScene();
    Transform* parent = transform().Parent();
    if (!player || !parent) return;
    if (player->transform().Position().z > parent->Position().z) ReturnToPool();
}

void CollectibleController::Update() {
    // Searches on each frame until a player is found, then keeps the reference.
    if (!m_player) m_player = PlayerController::FindInScene();
    PlayerController* player = m_player.Get();
    Transform* parent = transform().Parent();
    // Larger z is further ahead: with the parent at z 100, the pickup goes back once the player is
    // past 130.
    if (player && parent && player->transform().Position().z > parent->Position().z + LEFT_BEHIND_DISTANCE)
        ReturnToPool();
}

// The pooled object is the parent when there is one, so the path and pickup under it go back
// together. Without a pool callback the object is only switched off.
void CollectibleController::ReturnToPool() {
    Transform* parent = transform().Parent();
    GameObject& pooled = parent ? parent->gameObject() : gameObject();
    if (m_returnToPool)
        m_returnToPool(pooled);
    else
        pooled.SetActive(false);
}

}  // namespace gecko
