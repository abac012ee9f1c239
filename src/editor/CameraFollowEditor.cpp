/*
 * Drives the level editor's camera and collects the guide lines for its limits. Start reads the
 * stored limits back and merges the screen limits into the configured layers. Update then applies
 * pending pan, reset and zoom input in that order and rebuilds the list of lines from scratch. The
 * pan and reset inputs are static, so all instances share them, and pan input is cleared by a
 * short routine rather than by Update itself. The node size report at the end is independent of
 * the camera: it reads node templates and logs one line for each.
 */
#include "editor/CameraFollowEditor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "story/LevelData.h"

namespace gecko {

namespace {

// Stored limits that do not read back are logged and the lists start empty.
bool ReadLimits(const std::string& text, const char* key, TargetLayers& out) {
    // Parsed into a local first, so a text that fails halfway cannot leave partly filled limits in
    // out.
    TargetLayers parsed;
    if (!ParseRecord(text, parsed, key)) {
        Log::Error(std::string("CameraFollowEditor: the stored ") + key + " is not valid limits JSON; the limits start empty");
        out = {};
        return false;
    }
    out = std::move(parsed);
    return true;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

Camera* CameraFollowEditor::Cam() {
    // Looked up again whenever the Ref is empty, so a camera added later is still found; null when
    // the object has none.
    if (!m_mainCamera) m_mainCamera = gameObject().GetComponent<Camera>();
    return m_mainCamera.Get();
}

void CameraFollowEditor::Start() {
    m_paralaxLimitLeft.clear();
    m_paralaxLimitRight.clear();
    m_targetLayersList = {};
    m_paralaxLayersList = {};
    if (std::string text = m_persistentScreenLimits.Get(); !text.empty()) {
        if (ReadLimits(text, SCREEN_LIMIT_KEY, m_targetLayersList)) {
            // Only the limits are copied, so a configured layer keeps its own colour. The first
            // stored entry for an environment wins, and a stored entry without a configured layer
            // stays in m_targetLayersList but is not drawn.
            for (TargetLayer& layer : m_targetLayers)
                for (const TargetLayer& stored : m_targetLayersList.m_layers)
                    if (stored.m_environmentLayer == layer.m_environmentLayer) {
                        layer.m_leftLimits = stored.m_leftLimits;
                        layer.m_rightLimits = stored.m_rightLimits;
                        break;
                    }
            m_drawGizmos = true;
        }
    }
    // Parallax limits are not merged into m_targetLayers; Update draws them straight from this
    // list.
    if (std::string text = m_persistentParalaxLimits.Get(); !text.empty())
        if (ReadLimits(text, PARALAX_LIMIT_KEY, m_paralaxLayersList)) m_drawGizmos = true;
}

// Call this before InitSimulation, which moves the camera back to the position remembered here.
void CameraFollowEditor::InitPos() { m_initPos = gameObject().transform().Position(); }

void CameraFollowEditor::InitSimulation() {
    m_isScreenLimitSimulation = m_isLeftLimitSet = m_isRightLimitSet = false;
    gameObject().transform().SetPosition(m_initPos);
    m_drawGizmos = false;
    m_persistentScreenLimits.Set("");
    InitPositionsLimit();
}

void CameraFollowEditor::InitPositionsLimit() {
    for (TargetLayer& layer : m_targetLayers) {
        layer.m_leftLimits.clear();
        layer.m_rightLimits.clear();
    }
    m_persistentScreenLimits.Set("");
}

// Replaces the previous targets and skips null entries. The current node is added even if it is
// already in the list; the duplicate changes neither the spread nor the bounding box.
void CameraFollowEditor::AddTargets(const std::vector<NodeTracker*>& _targets, NodeTracker* _currentNode) {
    m_targets.clear();
    m_currentTarget = _currentNode;
    for (NodeTracker* t : _targets)
        if (t) m_targets.emplace_back(&t->gameObject());
    if (_currentNode) m_targets.emplace_back(&_currentNode->gameObject());
}

// Measures the spread along x only: targets at x = -2, 5 and 1 give 7. Destroyed targets are
// skipped, and with one target or none the result is 0.
float CameraFollowEditor::GetGreatestDistance() const {
    bool any = false;
    float minX = 0.f, maxX = 0.f;
    for (const Ref<GameObject>& t : m_targets) {
        if (!t) continue;
        const float x = t->transform().Position().x;
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        any = true;
    }
    return any ? maxX - minX : 0.f;
}

// The middle of the bounding box, not the average: points at x = 0, 1 and 10 give 5. Without live
// targets it returns zero.
Vector3 CameraFollowEditor::GetCenterPoint() const {
    std::vector<Vector3> points;
    for (const Ref<GameObject>& t : m_targets)
        if (t) points.push_back(t->transform().Position());
    if (points.empty()) return Vector3::Zero();
    if (points.size() == 1) return points[0];
    Vector3 lo = points[0], hi = points[0];
    for (const Vector3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
}

void CameraFollowEditor::Zoom(float _deltaTime) {
    Camera* cam = Cam();
    if (!cam) return;
    float minZoom = 7.f, maxZoom = 10.f, maxDistance = 8.f;  // the camera manager's defaults
    const float goal = maxZoom + (minZoom - maxZoom) * Clamp01(GetGreatestDistance() / maxDistance);
    // Moves a fraction of the remaining way each frame. Clamping the fraction to 1 keeps a frame
    // longer than a second from overshooting the goal.
    cam->orthographicSize += (goal - cam->orthographicSize) * Clamp01(_deltaTime);
}

float CameraFollowEditor::GetChildMaxPos(const Transform& _container) {
    float result = 0.f;
    bool first = true;
    for (Transform* child : _container.Children()) {
        float half = 0.f;
        if (SpriteRenderer* sr = child->gameObject().GetComponent<SpriteRenderer>()) half = sr->size.y * 0.5f;
        const float y = child->Position().y;
        if (first || y > result) result = y + half;
        first = false;
    }
    return result;
}

NodeTracker* CameraFollowEditor::GetMinXPosNode(const std::vector<NodeTracker*>& _list) {
    NodeTracker* taken = nullptr;
    float x = 0.f;
    for (NodeTracker* t : _list) {
        if (!t) continue;
        const float tx = t->transform().Position().x;
        if (x == 0.f || x > tx) {
            x = tx;
            taken = t;
        }
    }
    return taken;
}

NodeTracker* CameraFollowEditor::GetMaxXPosNode(const std::vector<NodeTracker*>& _list) {
    NodeTracker* taken = nullptr;
    float x = 0.f;
    for (NodeTracker* t : _list) {
        if (!t) continue;
        const float tx = t->transform().Position().x;
        if (x == 0.f || x < tx) {
            x = tx;
            taken = t;
        }
    }
    return taken;
}

void CameraFollowEditor::DrawGizmosLine(const std::vector<Vector3>& _points, Color _color) {
    // Joins neighbouring points, so n points give n - 1 segments and a list of fewer than two
    // draws nothing.
    for (size_t i = 1; i < _points.size(); ++i) m_gizmoLines.push_back({_points[i - 1], _points[i], _color});
}

void CameraFollowEditor::DrawEndlessModeLimit() {
    GameObject* a = m_endlessModeArtStart.Get();
    GameObject* b = m_endlessModeArtEnd.Get();
    if (!a || !b) return;
    const Vector3 s = a->transform().Position(), e = b->transform().Position();
    const float w = m_limitWidth;
    // The first corner is repeated as the fifth point to close the outline. With a width of 4, a
    // start marker at x = 0 gives corners at -4 and 4.
    m_endlessModeLimits = {{s.x - w, s.y, s.z}, {s.x + w, s.y, s.z}, {e.x + w, e.y, e.z}, {e.x - w, e.y, e.z}, {s.x - w, s.y, s.z}};
    DrawGizmosLine(m_endlessModeLimits, m_enlessModeLimitColor);
}

Routine CameraFollowEditor::ClearInputs() {
    // The wait lets the input act before it is zeroed. m_clearing is released last, so that Update
    // can start the next routine only after this one is done.
    co_await WaitForSeconds(0.01f);
    m_inputZ = 0.f;
    m_inputX = 0.f;
    m_clearing = false;
}

void CameraFollowEditor::Update() {
    const float dt = gameObject().GetEngine().GetClock().deltaTime;
    Transform& t = gameObject().transform();
    bool moved = false;
    if (m_inputZ != 0.f) {
        Vector3 p = t.Position() + t.Up() * (m_inputZ * m_cameraSpeed * dt);
        // Vertical panning stops at the lowest allowed height, while the sideways step below has
        // no bound of its own.
        if (p.y <= m_minCameraYPos) p.y = m_minCameraYPos;
        t.SetPosition(p);
        moved = true;
    }
    if (m_inputX != 0.f) {
        t.SetPosition(t.Position() + t.Right() * (m_inputX * m_cameraSpeed * dt));
        moved = true;
    }
    // One routine at a time: while it waits, further moving frames do not start another.
    if (moved && !m_clearing) {
        m_clearing = true;
        gameObject().GetEngine().Routines().Start(this, ClearInputs());
    }
    // Comes after panning, so a reset requested in the same frame wins over the pan.
    if (m_resetCamPos) {
        t.SetPosition(m_initialCameraPosition);
        m_resetCamPos = false;
    }
    if (Camera* cam = Cam()) {
        // Wheel input takes precedence over framing the targets for this frame. Positive notches
        // shrink the view: size 10 with 2 notches and a step of 1 becomes 8, held between the two
        // bounds. The notches are consumed here, and they stay pending while there is no camera.
        if (m_zoomInput != 0.f) {
            cam->orthographicSize = std::clamp(cam->orthographicSize - m_zoomInput * m_zoomStep, m_minOrthographicSize,
                                               m_maxOrthographicSize);
            m_zoomInput = 0.f;
        } else if (!m_targets.empty()) {
            Zoom(dt);
        }
    }
    // Cleared every frame even when drawing is off, so lines of switched-off limits disappear.
    m_gizmoLines.clear();
    if (m_drawGizmos) {
        for (const TargetLayer& layer : m_targetLayers) {
            DrawGizmosLine(layer.m_leftLimits, layer.m_limitColor);
            DrawGizmosLine(layer.m_rightLimits, layer.m_limitColor);
        }
        for (const TargetLayer& layer : m_paralaxLayersList.m_layers) {
            DrawGizmosLine(layer.m_leftLimits, layer.m_limitColor);
            DrawGizmosLine(layer.m_rightLimits, layer.m_limitColor);
        }
    }
    // Must follow the clearing above, as it appends to the same list; it does not depend on
    // m_drawGizmos.
    if (m_onDrawEndlessModeLimits) DrawEndlessModeLimit();
}

std::string NodeSizeEditorController::FormatSize(float _size) {
    // Rounding first lets tiny values count as zero: 0.004 becomes 0 and returns an empty text.
    const double r = std::round(static_cast<double>(_size) * 100.0) / 100.0;
    if (r == 0.0) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros are stripped before the point, so 100 goes from "100.00" to "100." to "100" and
    // its own zeros survive; 1.5 goes from "1.50" to "1.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // Drops the zero before the point and keeps a sign: 0.25 gives ".25" and -0.5 gives "-.5".
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s;
}

std::string NodeSizeEditorController::LogNodesSizeInfo() {
    std::vector<TextAsset> assets = Resources::LoadAllText(m_nodesFolder);
    // Sorted by name so that the report does not depend on the order in which the assets were
    // loaded.
    std::sort(assets.begin(), assets.end(), [](const TextAsset& a, const TextAsset& b) { return a.name < b.name; });
    std::string text;
    for (const TextAsset& a : assets) {
        NodeStruct ns;
        ParseRecord(a.text, ns, a.fullPath.string());
        // Both maxima start at 0, so a template without path points, or with none reaching above
        // 0, is listed with an empty size.
        float maxX = 0.f, maxY = 0.f;
        for (const PathInfo& p : ns.m_paths)
            for (const Vector3& pt : p.m_path) {
                // The scale change is added after the point is stretched by the path size: x = 2,
                // path size 3 and a scale going from 1 to 1.5 give 2 * 3 + 0.5 = 6.5. The larger
                // of the two axes is reported.
                const float grow = p.m_targetScale - p.m_initialScale;
                maxX = std::max(maxX, pt.x * p.m_pathSize.x + grow);
                maxY = std::max(maxY, pt.y * p.m_pathSize.y + grow);
            }
        text += "Node: " + a.name + " Size: " + FormatSize(std::fabs(std::max(maxX, maxY))) + " \n";
    }
    Log::Info(text);
    return text;
}

}  // namespace gecko
