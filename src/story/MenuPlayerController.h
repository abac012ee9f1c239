#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/UIRaycaster.h"

namespace gecko {

// On the menu's gecko model: a drag across the screen (mouse or first touch) spins it in world
// space, in proportion to the drag. Drags over UI controls neither start nor continue a spin,
// so pressing a menu button never turns the gecko.
class MenuPlayerController : public Behaviour {
public:
    static constexpr int UI_LAYER = 5;

    float m_rotateSpeed = 0.3f;  // degrees per pixel of drag
    bool m_checkIsOverUI = true;
    bool m_isRotating = false;
    Vector3 m_lastMousePosition;
    Vector3 m_lastTouchPosition;
    // Declared by the original behaviour but never read: the spin is not clamped.
    float m_rotationX = 0.f;
    float m_rotationY = 0.f;
    float m_minYRotation = -38.f;
    float m_maxYRotation = 38.f;

    bool IsPointerOverUIElement() const;
    static std::vector<UIRaycastResult> GetEventSystemRaycastResults();
    static bool IsPointerOverUIElement(const std::vector<UIRaycastResult>& results);

    void Update() override;
    void OnDisable() override { m_isRotating = false; }
    const char* TypeName() const override { return "MenuPlayerController"; }

private:
    void RotateWorld(Vector3 eulerDegrees);
};

}  // namespace gecko
