#include "platform/render/scene/CreatureMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"

namespace gecko {

namespace {

// A box-ish ellipsoid: a ring of 8 around an axis, capped at both ends.
void AddCapsule(std::vector<CreatureMeshRenderer::Tri>& out, Vector3 from, Vector3 to, float r0, float r1, Color c,
                float flatten = 0.6f) {
    constexpr int N = 8;
    Vector3 axis = (to - from).Normalized();
    Vector3 side = Vector3::Cross(Vector3::Up(), axis).Normalized();
    if (side == Vector3{}) side = Vector3::Right();
    Vector3 up = Vector3::Cross(axis, side);
    Vector3 ring0[N], ring1[N];
    for (int i = 0; i < N; ++i) {
        float a = float(i) / N * 2.f * Mathf::PI;
        Vector3 d = side * std::cos(a) + up * (std::sin(a) * flatten);
        ring0[i] = from + d * r0;
        ring1[i] = to + d * r1;
    }
    Vector3 tip0 = from - axis * (r0 * 0.6f), tip1 = to + axis * (r1 * 0.6f);
    for (int i = 0; i < N; ++i) {
        int j = (i + 1) % N;
        out.push_back({ring0[i], ring1[i], ring1[j], c});
        out.push_back({ring0[i], ring1[j], ring0[j], c});
        out.push_back({tip0, ring0[j], ring0[i], c});
        out.push_back({tip1, ring1[i], ring1[j], c});
    }
}

Color Shade(Color c, float light) {
    return {c.r * light, c.g * light, c.b * light, c.a};
}

Color Over(Color below, Color above, float coverage) {
    const float k = std::clamp(coverage, 0.f, 1.f) * above.a;
    return {below.r + (above.r - below.r) * k, below.g + (above.g - below.g) * k, below.b + (above.b - below.b) * k,
            below.a};
}

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a}; }

}  // namespace

Color CreatureMeshRenderer::SkinColor() const {
    if (materials.empty()) return Tinted(materialColor, tint);
    Color c = materials.front().body;
    for (size_t i = 1; i < materials.size(); ++i) c = Over(c, materials[i].body, materials[i].coverage);
    return Tinted(c, tint);
}

Color CreatureMeshRenderer::BellyColor() const {
    if (materials.empty()) return Tinted(bellyColor, tint);
    Color c = materials.front().belly;
    for (size_t i = 1; i < materials.size(); ++i) c = Over(c, materials[i].belly, materials[i].coverage);
    return Tinted(c, tint);
}

Vector3 CreatureMeshRenderer::SortPosition() const { return transform().Position(); }

std::vector<CreatureMeshRenderer::Tri> CreatureMeshRenderer::BuildWorldTriangles() const {
    CreatureAnimator::Pose pose;
    if (auto* anim = gameObject().GetComponent<CreatureAnimator>()) pose = anim->GetPose();
    std::vector<Tri> local;
    local.reserve(256);
    const float L = length;
    const float swing = std::sin(pose.runPhase) * 0.35f * pose.runBlend;
    const float bend = pose.turn * 0.25f;  // the spine bends toward the turn
    auto spine = [&](float z) {  // z along the body, -0.5 tail .. +0.5 nose
        float wave = std::sin(pose.runPhase * 0.5f + z * 6.f) * 0.04f * pose.runBlend;
        return Vector3{(bend * z * z * 4.f + wave) * L, 0.f, z * L};
    };
    const Color body = SkinColor();
    const Color belly = BellyColor();
    // Body and head.
    AddCapsule(local, spine(-0.12f), spine(0.22f), 0.12f * L, 0.10f * L, body);
    AddCapsule(local, spine(0.24f), spine(0.42f), 0.09f * L, 0.05f * L, body);
    // Tail: three tapering pieces that follow the bend the other way.
    float tailWag = -bend * 1.5f + std::sin(pose.runPhase) * 0.08f * pose.runBlend;
    Vector3 t0 = spine(-0.14f);
    Vector3 t1 = t0 + Vector3{tailWag * 0.1f * L, 0, -0.14f * L};
    Vector3 t2 = t1 + Vector3{tailWag * 0.2f * L, 0, -0.14f * L};
    Vector3 t3 = t2 + Vector3{tailWag * 0.3f * L, 0, -0.14f * L};
    AddCapsule(local, t0, t1, 0.07f * L, 0.05f * L, body);
    AddCapsule(local, t1, t2, 0.05f * L, 0.03f * L, body);
    AddCapsule(local, t2, t3, 0.03f * L, 0.01f * L, body);
    // Legs: diagonal pairs swing together, feet splayed like a gecko's.
    struct Leg { float z; float sideSign; float phase; };
    const Leg legs[4] = {{0.16f, -1, 1}, {0.16f, 1, -1}, {-0.08f, -1, -1}, {-0.08f, 1, 1}};
    for (const Leg& leg : legs) {
        Vector3 hip = spine(leg.z) + Vector3{leg.sideSign * 0.09f * L, -0.01f * L, 0};
        float s = swing * leg.phase;
        Vector3 knee = hip + Vector3{leg.sideSign * 0.12f * L, -0.02f * L, (0.04f + s * 0.5f) * L};
        Vector3 foot = knee + Vector3{leg.sideSign * 0.04f * L, -0.02f * L, (0.08f * (leg.z > 0 ? 1.f : -1.f) + s) * L};
        AddCapsule(local, hip, knee, 0.03f * L, 0.025f * L, body, 1.f);
        AddCapsule(local, knee, foot, 0.025f * L, 0.03f * L, belly, 1.f);
    }
    // Eyes: two small dark bumps on top of the head.
    for (float sx : {-1.f, 1.f}) {
        Vector3 e = spine(0.36f) + Vector3{sx * 0.045f * L, 0.045f * L, 0};
        AddCapsule(local, e, e + Vector3{0, 0, 0.02f * L}, 0.018f * L, 0.018f * L, eyeColor, 1.f);
    }

    // Local to world with the hop lifting the whole body.
    const Transform& tr = transform();
    Vector3 lift{0, pose.jumpHeight, 0};
    std::vector<Tri> world;
    world.reserve(local.size());
    for (const Tri& t : local)
        world.push_back({tr.TransformPoint(t.a) + lift, tr.TransformPoint(t.b) + lift, tr.TransformPoint(t.c) + lift, t.color});
    return world;
}

void CreatureMeshRenderer::DrawWorld(RenderDevice& device, const Camera& camera) {
    m_tris = BuildWorldTriangles();
    Vector3 camForward = camera.transform().Forward();
    const Vector3 light = Vector3{-0.3f, 1.f, 0.4f}.Normalized();
    // Painter's order: farthest from the camera first.
    std::sort(m_tris.begin(), m_tris.end(), [&](const Tri& a, const Tri& b) {
        return Vector3::Dot(a.a + a.b + a.c, camForward) > Vector3::Dot(b.a + b.b + b.c, camForward);
    });
    float h = static_cast<float>(device.ScreenSize().height);
    m_vertices.clear();
    for (const Tri& t : m_tris) {
        Vector3 n = Vector3::Cross(t.b - t.a, t.c - t.a).Normalized();
        if (Vector3::Dot(n, camForward) > 0) n = -n;  // two-sided: light the side we see
        float lit = 0.45f + 0.55f * std::max(0.f, Vector3::Dot(n, light));
        Color c = Shade(t.color, lit);
        for (Vector3 p : {t.a, t.b, t.c}) {
            Vector3 s = camera.WorldToScreenPoint(p);
            m_vertices.push_back({{s.x, h - s.y}, c});
        }
    }
    device.DrawTriangles(m_vertices);
}

}  // namespace gecko
