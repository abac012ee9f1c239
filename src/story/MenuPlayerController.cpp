/*
 * Turns pointer drags, from the mouse or the first touch, into rotation of this object's
 * transform. Update keeps its state in m_isRotating, which both inputs share, and in one last
 * position per input; a frame's turn comes from the movement since that stored position. A press
 * therefore has to store its position before any move is measured against it.
 */
#include "story/MenuPlayerController.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"

namespace gecko {

std::vector<UIRaycastResult> MenuPlayerController::GetEventSystemRaycastResults() {
    return UIRaycaster::Raycast(Engine::Current(), UIRaycaster::PointerPosition());
}

bool MenuPlayerController::IsPointerOverUIElement(const std::vector<UIRaycastResult>& results) {
    for (const UIRaycastResult& r : results)
        if (r.gameObject && r.gameObject->Layer() == UI_LAYER) return true;
    return false;
}

bool MenuPlayerController::IsPointerOverUIElement() const {
    return IsPointerOverUIElement(GetEventSystemRaycastResults());
}

void MenuPlayerController::RotateWorld(Vector3 e) {
    Transform& t = transform();
    // The new turn is multiplied on the left, so it acts about the world axes; on the right it
    // would turn about the model's own, already tilted axes.
    t.SetRotation(Quaternion::Euler(e) * t.Rotation());
}

void MenuPlayerController::Update() {
    // One raycast per frame: steps 1 and 2 ask the same question of the same pointer.
    const bool overUI = m_checkIsOverUI && IsPointerOverUIElement();

    if (Input::GetMouseButtonDown(0) && !overUI) {
        m_isRotating = true;
        m_lastMousePosition = Input::MousePosition();
    }
    // Sliding onto a control ends a running mouse drag. Leaving the control does not resume it,
    // because only a new press sets the flag again.
    if (overUI) m_isRotating = false;

    if (Input::GetMouseButtonUp(0)) {
        m_isRotating = false;
    } else if (m_isRotating) {
        const Vector3 pos = Input::MousePosition();
        const Vector3 d = pos - m_lastMousePosition;
        // At 0.3 degrees per pixel, a 10 pixel move to the right gives -3 degrees about z, and 10
        // pixels up the y axis gives 3 degrees about x.
        RotateWorld({d.y * m_rotateSpeed, d.z * m_rotateSpeed, -d.x * m_rotateSpeed});
        m_lastMousePosition = pos;
    }

    if (Input::TouchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Began) {
            m_isRotating = true;
            m_lastTouchPosition = {touch.position.x, touch.position.y, 0.f};
        }
        if (touch.phase == TouchPhase::Ended) {
            m_isRotating = false;
        } else if (m_isRotating && touch.phase == TouchPhase::Moved) {
            RotateWorld({(touch.position.y - m_lastTouchPosition.y) * m_rotateSpeed, 0.f,
                         -(touch.position.x - m_lastTouchPosition.x) * m_rotateSpeed});
            m_lastTouchPosition = {touch.position.x, touch.position.y, 0.f};
        }
    }
}

}  // namespace gecko
