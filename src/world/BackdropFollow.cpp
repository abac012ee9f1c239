#include "world/BackdropFollow.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"

namespace gecko {

void BackdropFollow::LateUpdate() {
    Camera* cam = Camera::Main();
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (!cam || !sprite) return;
    Vector3 c = cam->transform().Position();
    transform().SetPosition({c.x, c.y - depth, c.z});
    float halfH = cam->HalfHeight() * margin;
    float halfW = halfH * cam->Aspect();
    // The background images are square tiles: cover the taller side and keep their shape.
    float side = 2.f * std::max(halfW, halfH);
    sprite->size = {side, side};
}

}  // namespace gecko
