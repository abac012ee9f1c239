#include "platform/render/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/scene/RenderRegistry.h"

namespace gecko {
void Camera::OnEnable() { gameObject().GetEngine().Renderers().CameraEnabled(*this); }

void Camera::OnDisable() { gameObject().GetEngine().Renderers().CameraDisabled(*this); }

std::vector<Camera*> Camera::AllEnabled(Engine& engine) { return engine.Renderers().EnabledCameras(); }

Camera* Camera::Main(Engine& engine) {
    if (Camera* c = engine.Renderers().FirstMainCamera()) return c;
    // While a scene is being built, cameras are not enabled yet; an object
    // waking in the same build may still ask for the main camera.
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->Enabled() && !c->IsDestroyed() && c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::Main() { return Engine::HasCurrent() ? Main(Engine::Current()) : nullptr; }

// The screen of the camera's own engine.
int Camera::PixelWidth() const { return HasGameObject() ? gameObject().GetEngine().Input().Width() : Input::ScreenWidth(); }
int Camera::PixelHeight() const {
    return HasGameObject() ? gameObject().GetEngine().Input().Height() : Input::ScreenHeight();
}
float Camera::Aspect() const {
    int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.f;
}

float Camera::HalfHeight() const {
    if (keptWidthAspect <= 0.f) return orthographicSize;
    // On the screen it was made for the ratio is exactly 1: the view is orthographicSize high.
    return orthographicSize * (keptWidthAspect / Aspect());
}

// Camera space: x right, y up, z along forward; the ortho box is
// [-halfWidth, halfWidth] x [-size, size] x [near, far]. Scale is ignored.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
    float halfH = HalfHeight();
    float halfW = HalfWidth();
    float vx = std::fabs(halfW) > 1e-12f ? local.x / (2.f * halfW) + 0.5f : 0.5f;
    float vy = std::fabs(halfH) > 1e-12f ? local.y / (2.f * halfH) + 0.5f : 0.5f;
    return {vx, vy, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = transform();
    Vector3 local((viewport.x - 0.5f) * 2.f * HalfWidth(), (viewport.y - 0.5f) * 2.f * HalfHeight(), viewport.z);
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(std::max(1, PixelWidth())),
            screen.y / static_cast<float>(std::max(1, PixelHeight())), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Bounds Camera::ViewBounds() const {
    const Transform& t = transform();
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    const float hw = std::fabs(HalfWidth()), hh = std::fabs(HalfHeight());
    const float zn = std::min(nearClipPlane, farClipPlane), zf = std::max(nearClipPlane, farClipPlane);
    Bounds b{p + q * Vector3(-hw, -hh, zn), {}};
    for (float x : {-hw, hw})
        for (float y : {-hh, hh})
            for (float z : {zn, zf}) b.Encapsulate(p + q * Vector3(x, y, z));
    return b;
}

bool Camera::SeesBounds(const Bounds& b) const { return View().Sees(b); }

Camera::ViewBox Camera::View() const {
    // In camera space the view is an axis-aligned box; a world box becomes the box around its
    // rotated self (exact for the game's top-down camera).
    const Transform& t = transform();
    ViewBox v;
    v.inverse = Quaternion::Inverse(t.Rotation());
    v.position = t.Position();
    v.ax = v.inverse * Vector3::Right();
    v.ay = v.inverse * Vector3::Up();
    v.az = v.inverse * Vector3::Forward();
    v.hw = std::fabs(HalfWidth());
    v.hh = std::fabs(HalfHeight());
    v.zn = std::min(nearClipPlane, farClipPlane);
    v.zf = std::max(nearClipPlane, farClipPlane);
    return v;
}

bool Camera::ViewBox::Sees(const Bounds& b) const {
    const Vector3 c = inverse * (b.center - position);
    const Vector3 e = b.extents;
    const Vector3 ext(std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
                      std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
                      std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z);
    return c.x - ext.x <= hw && c.x + ext.x >= -hw && c.y - ext.y <= hh && c.y + ext.y >= -hh &&
           c.z - ext.z <= zf && c.z + ext.z >= zn;
}

}  // namespace gecko
