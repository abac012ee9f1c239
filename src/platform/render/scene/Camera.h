#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace gecko {

// An orthographic camera. It looks along its transform's forward; the game's
// camera has rotation Euler (90, 0, 0): forward -y, up +z. Screen points are
// pixels with the origin at the bottom-left and z = distance along forward;
// viewport points run 0..1.
class Engine;

class Camera : public Behaviour {
public:
    bool orthographic = true;
    float orthographicSize = 5.f;  // half the view height in world units (at keptWidthAspect, see below)
    // Above 0: the view keeps the width it has on a screen of this aspect (width / height), and a
    // taller or shorter screen shows more or less above and below. 0: orthographicSize is the
    // half height on every screen.
    float keptWidthAspect = 0.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Vector3 transparencySortAxis{0, 0, 1};
    Color backgroundColor{0.2f, 0.35f, 0.2f, 1.f};
    int depth = 0;

    // The first enabled camera (in order of enabling) on an active object tagged "MainCamera".
    static Camera* Main(Engine& engine);
    static Camera* Main();  // of the current engine
    // Every enabled camera on an active object, in order of enabling.
    static std::vector<Camera*> AllEnabled(Engine& engine);

    float Aspect() const;  // screen width / height (its engine's input screen, 1080x1920 by default)
    int PixelWidth() const;
    int PixelHeight() const;
    float HalfHeight() const;                                    // world units, on this screen
    float HalfWidth() const { return HalfHeight() * Aspect(); }  // world units

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // World-space box of what the camera sees (between near and far planes).
    Bounds ViewBounds() const;
    bool SeesBounds(const Bounds& b) const;
    // What SeesBounds needs of the camera, worked out once for many boxes (a frame's pass).
    struct ViewBox {
        Vector3 position, ax, ay, az;
        Quaternion inverse;
        float hw = 0, hh = 0, zn = 0, zf = 0;
        bool Sees(const Bounds& b) const;
    };
    ViewBox View() const;

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<Camera>(*this); }
    const char* TypeName() const override { return "Camera"; }
};

}  // namespace gecko
