/*
 * Projects the posed triangles of a creature mesh onto a UI rectangle and swings that mesh about
 * the vertical axis while turning is on. Update writes only the mesh's rotation; DrawGraphic
 * rebuilds the world triangles at each call, so the swing reaches the picture through the
 * transform alone.
 */
#include "screens/GeckoPreview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/scene/CreatureMeshRenderer.h"

namespace gecko {

namespace {
constexpr float kSwingDegrees = 18.f;
constexpr float kSwingSeconds = 3.f;  // one full swing
}  // namespace

void GeckoPreview::SetTurning(bool on) {
    m_turning = on;
    // From zero the sine starts at 0, so a swing leaves from the resting yaw without a jump.
    m_turnTime = 0.f;
    if (!on) ResetRotation();
}

void GeckoPreview::ResetRotation() {
    if (CreatureMeshRenderer* mesh = m_mesh.Get()) mesh->transform().SetEulerAngles({0.f, m_restingYaw, 0.f});
}

void GeckoPreview::Update() {
    if (!m_turning) return;
    CreatureMeshRenderer* mesh = m_mesh.Get();
    if (!mesh) return;
    // Real time: the gallery also opens from the pause screen, where game time stands still.
    m_turnTime += gameObject().GetEngine().GetClock().unscaledDeltaTime;
    // One full sine per kSwingSeconds: at 0.75 s the yaw is 18 degrees above the resting yaw, at
    // 2.25 s 18 below it.
    const float yaw = m_restingYaw + kSwingDegrees * std::sin(m_turnTime * 6.2831853f / kSwingSeconds);
    mesh->transform().SetEulerAngles({0.f, yaw, 0.f});
}

void GeckoPreview::DrawGraphic(RenderDevice& device, SpriteLibrary*, const PixelRect& rect, float alpha, float) {
    CreatureMeshRenderer* mesh = m_mesh.Get();
    if (!mesh || alpha <= 0.f || rect.height <= 0.f) return;
    std::vector<CreatureMeshRenderer::Tri> tris = mesh->BuildWorldTriangles();
    const Vector3 origin = mesh->transform().Position();
    // Pixels per world unit: a rectangle 340 high showing 1.7 units gives 200. The floor of 0.1
    // keeps a zero setting from dividing by zero.
    const float ppu = rect.height / std::max(0.1f, m_unitsPerHeight);
    const float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
    // Seen from above (looking down -y): the lowest triangles first.
    std::sort(tris.begin(), tris.end(), [](const auto& a, const auto& b) {
        return a.a.y + a.b.y + a.c.y < b.a.y + b.b.y + b.c.y;
    });
    const Vector3 light = Vector3{-0.3f, 1.f, 0.4f}.Normalized();
    std::vector<Vertex> verts;
    verts.reserve(tris.size() * 3);
    for (const auto& t : tris) {
        Vector3 n = Vector3::Cross(t.b - t.a, t.c - t.a).Normalized();
        if (n.y < 0.f) n = -n;  // two-sided: light the side we see
        // A face turned away from the light keeps 45 % of its colour; one facing it straight on
        // gets 100 %.
        const float lit = 0.45f + 0.55f * std::max(0.f, Vector3::Dot(n, light));
        const Color c{t.color.r * lit * color.r, t.color.g * lit * color.g, t.color.b * lit * color.b,
                      t.color.a * alpha * color.a};
        for (const Vector3& p : {t.a, t.b, t.c}) {
            const Vector3 d = p - origin;
            verts.push_back({{cx + d.x * ppu, cy - d.z * ppu}, c});
        }
    }
    if (!verts.empty()) device.DrawTriangles(verts);
}

}  // namespace gecko
