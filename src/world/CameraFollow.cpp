/*
 * Glides the camera toward the middle of its live targets and sets the orthographic size from how
 * widely they are spread, or pans it by the input axes in the editors. Start records the starting
 * position, which later serves as the pan floor and as the coordinates the reset methods restore.
 * LateUpdate runs the glide before the zoom, and both measure the same target list through one
 * bounding box helper. FixedUpdate either reports the end of a node transition or reads the axes
 * and pans, not both in one step.
 */
#include "world/CameraFollow.h"

#include <algorithm>
#include <utility>

#include "foundation/CameraManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/scene/Camera.h"
#include "world/WorldChannels.h"
#include "world/WorldPlayLink.h"

namespace gecko {

namespace {
// Smallest box holding the live targets; false when there is none.
bool TargetBounds(const std::vector<Ref<GameObject>>& targets, Vector3& min, Vector3& max, int& count) {
    count = 0;
    // Destroyed objects may still be in the list and are skipped. The first live target seeds both
    // corners; when none is live, min and max keep what the caller passed.
    for (const Ref<GameObject>& t : targets) {
        GameObject* o = t.Get();
        if (!o) continue;
        Vector3 p = o->transform().Position();
        if (count++ == 0) {
            min = max = p;
        } else {
            min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
            max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        }
    }
    return count > 0;
}
}  // namespace

void CameraFollow::RemoveTargets() {
    // The gecko goes back in first, so AddTargets can call this and append the nodes behind it
    // without piling up old ones.
    m_targets.clear();
    if (m_player) m_targets.push_back(m_player);
}

// Drops the gecko as well, so LateUpdate leaves the camera where it is until targets are added
// again.
void CameraFollow::InitTargets() { m_targets.clear(); }

// The middle of the bounding box, not the average: targets at x 0, 1 and 10 give x 5.
Vector3 CameraFollow::GetCenterPoint() const {
    Vector3 min, max;
    int count = 0;
    if (!TargetBounds(m_targets, min, max, count)) return Vector3::Zero();
    if (count == 1) return min;
    return (min + max) * 0.5f;
}

// Measures the width along x alone: targets at x 2 and 9 give 7, however far apart they are in z.
float CameraFollow::GetGreatestDistance() const {
    Vector3 min, max;
    int count = 0;
    if (!TargetBounds(m_targets, min, max, count)) return 0.f;
    return max.x - min.x;
}

void CameraFollow::IsTargetNodeDisabled() {
    if (WorldPlayLink::Current().IsPlayerTargetNodeInactive())
        WorldChannels::Current().m_onTargetNodeFoundInactive.Raise();
}

void CameraFollow::InitCameraSpeed() {
    CameraManager* cm = GameStateManager::CameraManager();
    if (!cm) return;
    m_cameraSpeed = WorldEndlessLink::Current().IsEndlessMode() ? cm->m_endlessModeCameraSpeed : cm->m_storyModeCameraSpeed;
}

void CameraFollow::ResetCameraXPos() {
    Vector3 p = transform().Position();
    transform().SetPosition(Vector3(m_minCameraXPos, p.y, p.z));
}

void CameraFollow::ResetCameraYPos() {
    Vector3 p = transform().Position();
    transform().SetPosition(Vector3(p.x, m_minCameraYPos, p.z));
}

void CameraFollow::ResetCameraZPos() {
    Vector3 p = transform().Position();
    transform().SetPosition(Vector3(p.x, p.y, m_minCameraZPos));
}

Vector3 CameraFollow::SetPos(Vector3, float _x, float _y, float _z) const { return Vector3(_x, _y, _z); }

// Puts _bg1 one tile length past _bg2 along z: with _bg2 at z 30 and m_bgSize 20 it lands at z 50.
void CameraFollow::SwitchBackground(Transform& _bg1, Transform& _bg2) {
    Vector3 p = _bg1.Position();
    _bg1.SetPosition(Vector3(p.x, p.y, _bg2.Position().z + m_bgSize));
}

void CameraFollow::SwitchEditorBackground() { std::swap(m_bg1, m_bg2); }

void CameraFollow::Move() {
    Vector3 p = transform().Position() + transform().Up() * (m_inputZ * m_cameraSpeed * Time::DeltaTime());
    if (p.y <= m_minCameraYPos) p.y = m_minCameraYPos;
    transform().SetPosition(p);
}

void CameraFollow::MoveZAxis() {
    Vector3 p = transform().Position() + transform().Up() * (m_inputZ * m_cameraSpeed * Time::DeltaTime());
    if (p.z <= m_minCameraZPos) p.z = m_minCameraZPos;
    transform().SetPosition(p);
}

void CameraFollow::MoveXAxis() {
    transform().SetPosition(transform().Position() + transform().Right() * (m_inputX * m_cameraSpeed * Time::DeltaTime()));
}

void CameraFollow::MoveBG() {
    if (GameObject* bg = m_bg1.Get()) {
        Vector3 p = bg->transform().Position();
        bg->transform().SetPosition(Vector3(p.x, p.y, transform().Position().z));
    }
}

void CameraFollow::MoveLevelArtEditorBG() {
    if (GameObject* bg = m_bg1.Get()) {
        Vector3 p = bg->transform().Position();
        bg->transform().SetPosition(Vector3(p.x, transform().Position().y, p.z));
    }
}

void CameraFollow::MoveCamera() {
    CameraManager* cm = GameStateManager::CameraManager();
    Vector3 goal = GetCenterPoint() + (cm ? cm->m_offset : Vector3::Zero());
    Vector3 current = transform().Position();
    // The fraction applies per call, without delta time: at 0.02 a goal 10 units away brings the
    // camera 0.2 closer, then 0.196.
    Vector3 next = current + (goal - current) * std::clamp(m_interpolation, 0.f, 1.f);
    transform().SetPosition(next);
    if (Vector3::Distance(next, goal) > MIN_CAMERA_DIST) {
        m_isCameraMoving = true;
    } else {
        m_isCameraMoving = false;
        // Reached on every call that ends within MIN_CAMERA_DIST, so the event repeats for as long
        // as the target node stays inactive.
        IsTargetNodeDisabled();
    }
}

void CameraFollow::Zoom() {
    CameraManager* cm = GameStateManager::CameraManager();
    Camera* cam = m_mainCamera.Get();
    if (!cm || !cam) return;
    float distance = GetGreatestDistance();
    // A zero or negative spread setting would divide by zero: any spread then counts as full.
    float ratio = cm->m_maxDistanceBetweenNodes > 0.f ? distance / cm->m_maxDistanceBetweenNodes
                                                       : (distance > 0.f ? 1.f : 0.f);
    // Targets close together ask for m_maxZoom, a full spread for m_minZoom: a spread of 5 with a
    // limit of 10 lands halfway between them.
    float desired = cm->m_maxZoom + (cm->m_minZoom - cm->m_maxZoom) * std::clamp(ratio, 0.f, 1.f);
    // Capping the step at 1 keeps a long frame from overshooting the desired size.
    cam->orthographicSize += (desired - cam->orthographicSize) * std::clamp(Time::DeltaTime(), 0.f, 1.f);
}

void CameraFollow::Start() {
    InitCameraSpeed();
    m_mainCamera = gameObject().GetComponent<Camera>();
    if (GameObject* bg = m_bg1.Get())
        if (BoxCollider* box = bg->GetComponent<BoxCollider>()) m_bgSize = box->size.y;
    Vector3 p = transform().Position();
    m_minCameraYPos = p.y;
    m_minCameraZPos = p.z;
    m_minCameraXPos = p.x;
    if (!m_isLevelArtEditor) {
        WorldChannels::Current().m_onPlayerTransitionNodeChanged.Raise(true);
        if (Camera* cam = m_mainCamera.Get()) cam->transparencySortAxis = TRANSPARENCY_SORT_AXIS;
    }
}

void CameraFollow::LateUpdate() {
    if (m_isLevelArtEditor) return;
    bool anyTarget = std::any_of(m_targets.begin(), m_targets.end(), [](const Ref<GameObject>& t) { return bool(t); });
    // With no live target GetCenterPoint returns the origin, and the camera would glide there.
    if (!anyTarget) return;
    MoveCamera();
    Zoom();
}

void CameraFollow::FixedUpdate() {
    GameObject* player = m_player.Get();
    const bool inPlay = !m_isLevelArtEditor && !m_isLevelEditor;
    // The level editor with an active gecko counts as play, so the axes do not pan there.
    const bool editorWithGecko = !m_isLevelArtEditor && m_isLevelEditor && player && player->ActiveInHierarchy();
    if (inPlay || editorWithGecko) {
        if (WorldPlayLink::Current().HasPlayerTransitionNode() && player &&
            Vector3::Distance(transform().Position(), GetCenterPoint()) <= TRANSITION_SETTLE_DIST)
            WorldChannels::Current().m_onPlayerTransitionNodeChanged.Raise(false);
        return;
    }
    m_inputZ = Input::GetAxis("Vertical");
    m_inputX = Input::GetAxis("Horizontal");
    if (m_inputZ != 0.f) {
        if (m_isLevelArtEditor) {
            Move();
            MoveLevelArtEditorBG();
        } else {
            MoveZAxis();
            MoveBG();
        }
    }
    if (m_inputX != 0.f) MoveXAxis();
}

}  // namespace gecko
