#include "platform/render/scene/CreatureMeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"

namespace gecko {

namespace {

constexpr float kPi = Mathf::PI;

// 0 at e0, 1 at e1, smooth in between (e0 may be above e1).
float Edge(float e0, float e1, float x) {
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
float Hash01(uint32_t a, uint32_t b) { return float(Hash(a, b) & 0xFFFFu) / 65535.f; }

Color Over(Color below, Color above, float coverage) {
    const float k = std::clamp(coverage, 0.f, 1.f) * above.a;
    return {below.r + (above.r - below.r) * k, below.g + (above.g - below.g) * k, below.b + (above.b - below.b) * k,
            below.a};
}

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a}; }

struct MeshVertex {
    Vector3 p, n;
    Color c;
    float gloss;
    int layer;
};
struct Mesh {
    std::vector<MeshVertex> v;
    std::vector<int> idx;
    int layer = 0;  // what is added now is drawn over lower layers
};

// One cross-section of a loft: an ellipse of half axes w (along u) and h (along v).
struct Section {
    Vector3 centre, u, v;
    float w, h;
};

// A smooth tube through the sections, closed where a section shrinks to a point. Normals come
// from the surface's own neighbours, so shading runs smoothly across the rings.
template <class ColourAt>
void AddLoft(Mesh& m, const std::vector<Section>& secs, int around, float gloss, ColourAt colourAt) {
    const int n = int(secs.size());
    if (n < 2) return;
    const int base = int(m.v.size());
    float cosA[64], sinA[64];
    around = std::min(around, 64);
    for (int j = 0; j < around; ++j) {
        const float a = float(j) / float(around) * 2.f * kPi;
        cosA[j] = std::cos(a);
        sinA[j] = std::sin(a);
    }
    for (int i = 0; i < n; ++i) {
        const Section& s = secs[i];
        for (int j = 0; j < around; ++j) {
            Vector3 p = s.centre + s.u * (cosA[j] * s.w) + s.v * (sinA[j] * s.h);
            m.v.push_back({p, {}, colourAt(i, j, sinA[j]), gloss, m.layer});
        }
    }
    auto P = [&](int i, int j) -> const Vector3& { return m.v[base + i * around + (j + around) % around].p; };
    for (int i = 0; i < n; ++i) {
        const int i0 = std::max(0, i - 1), i1 = std::min(n - 1, i + 1);
        Vector3 axisOut = i == 0 ? secs[0].centre - secs[1].centre : secs[n - 1].centre - secs[n - 2].centre;
        for (int j = 0; j < around; ++j) {
            Vector3 nrm = Vector3::Cross(P(i, j + 1) - P(i, j - 1), P(i1, j) - P(i0, j));
            Vector3 radial = P(i, j) - secs[i].centre;
            if (nrm.SqrMagnitude() < 1e-14f || radial.SqrMagnitude() < 1e-12f) {
                nrm = (i == 0 || i == n - 1) ? axisOut : radial;
            } else if (Vector3::Dot(nrm, radial) < 0.f) {
                nrm = -nrm;
            }
            m.v[base + i * around + j].n = nrm.Normalized();
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < around; ++j) {
            const int j1 = (j + 1) % around;
            const int q00 = base + i * around + j, q01 = base + i * around + j1;
            const int q10 = base + (i + 1) * around + j, q11 = base + (i + 1) * around + j1;
            m.idx.insert(m.idx.end(), {q00, q10, q11, q00, q11, q01});
        }
}

// Cross-section axes around a direction: u to the side, v upward.
void Frame(Vector3 axis, Vector3& u, Vector3& v) {
    u = Vector3::Cross(Vector3::Up(), axis);
    if (u.SqrMagnitude() < 1e-10f) u = Vector3::Right();
    u = u.Normalized();
    v = Vector3::Cross(axis.Normalized(), u).Normalized();
}

// A limb or a toe: through the points with the given radii, flattened, rounded at both ends.
void AddTube(Mesh& m, std::initializer_list<Vector3> pts, std::initializer_list<float> radii, float flat, int around,
             Color c, float gloss) {
    std::vector<Vector3> p(pts);
    std::vector<float> r(radii);
    const size_t n = std::min(p.size(), r.size());
    if (n < 2) return;
    std::vector<Section> secs;
    secs.reserve(n + 4);
    auto axisAt = [&](size_t i) {
        Vector3 d = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
        return d.SqrMagnitude() > 1e-12f ? d.Normalized() : Vector3::Forward();
    };
    auto push = [&](Vector3 centre, Vector3 axis, float rad) {
        Section s;
        Frame(axis, s.u, s.v);
        s.centre = centre;
        s.w = rad;
        s.h = rad * flat;
        secs.push_back(s);
    };
    const Vector3 a0 = axisAt(0), a1 = axisAt(n - 1);
    push(p[0] - a0 * (r[0] * 0.7f), a0, 0.f);
    push(p[0] - a0 * (r[0] * 0.45f), a0, r[0] * 0.75f);
    for (size_t i = 0; i < n; ++i) push(p[i], axisAt(i), r[i]);
    push(p[n - 1] + a1 * (r[n - 1] * 0.45f), a1, r[n - 1] * 0.75f);
    push(p[n - 1] + a1 * (r[n - 1] * 0.7f), a1, 0.f);
    AddLoft(m, secs, around, gloss, [&](int, int, float) { return c; });
}

// An ellipsoid around a vertical axis (it reads as round from above): radius r across, ry up.
void AddDome(Mesh& m, Vector3 centre, float r, float ry, int rings, int around, Color c, float gloss) {
    std::vector<Section> secs;
    secs.reserve(rings + 1);
    for (int i = 0; i <= rings; ++i) {
        const float t = float(i) / float(rings) * kPi;
        secs.push_back({centre + Vector3{0.f, -ry * std::cos(t), 0.f}, Vector3::Right(), Vector3::Forward(),
                        r * std::sin(t), r * std::sin(t)});
    }
    AddLoft(m, secs, around, gloss, [&](int, int, float) { return c; });
}

// Half width of head, body and tail along the body (0 nose .. 1 tail tip), in body lengths:
// a rounded snout, a broad head, a neck, a belly that widens then narrows to the hips and a
// thick tail base tapering to a point.
float BodyHalfWidth(float s) {
    static constexpr std::array<std::array<float, 2>, 16> kKeys{{{0.f, 0.f},
                                                                 {0.01f, 0.044f},
                                                                 {0.03f, 0.069f},
                                                                 {0.065f, 0.09f},
                                                                 {0.11f, 0.097f},
                                                                 {0.16f, 0.081f},
                                                                 {0.2f, 0.06f},
                                                                 {0.26f, 0.07f},
                                                                 {0.37f, 0.09f},
                                                                 {0.47f, 0.082f},
                                                                 {0.54f, 0.066f},
                                                                 {0.6f, 0.06f},
                                                                 {0.7f, 0.048f},
                                                                 {0.83f, 0.029f},
                                                                 {0.94f, 0.011f},
                                                                 {1.f, 0.f}}};
    s = Mathf::Clamp01(s);
    size_t k = 1;
    while (k + 1 < kKeys.size() && kKeys[k][0] < s) ++k;
    // Cubic Hermite with finite-difference slopes: smooth outline through the keys.
    auto slope = [&](size_t i) {
        const size_t a = i > 0 ? i - 1 : 0, b = std::min(i + 1, kKeys.size() - 1);
        return (kKeys[b][1] - kKeys[a][1]) / (kKeys[b][0] - kKeys[a][0]);
    };
    const float s0 = kKeys[k - 1][0], s1 = kKeys[k][0], h = s1 - s0;
    const float t = (s - s0) / h;
    const float t2 = t * t, t3 = t2 * t;
    const float w = (2 * t3 - 3 * t2 + 1) * kKeys[k - 1][1] + (t3 - 2 * t2 + t) * h * slope(k - 1) +
                    (-2 * t3 + 3 * t2) * kKeys[k][1] + (t3 - t2) * h * slope(k);
    return std::max(0.f, w);
}

// Height over half width: a flat head, a rounder tail.
float BodyFlatness(float s) { return s < 0.2f ? Mathf::Lerp(0.42f, 0.55f, s / 0.2f) : Mathf::Lerp(0.55f, 0.72f, (s - 0.2f) / 0.8f); }

constexpr float kFrontS = 0.26f;  // shoulders, along the body
constexpr float kRearS = 0.545f;   // hips

// How much of the pattern colour shows at a point of the skin: s along the body, deg degrees
// around it (90 is the middle of the back, sinA its sine), i and j the point's ring and place.
float PatternAmount(CreaturePattern p, float s, float deg, float sinA, int i, int j) {
    const float back = Edge(-0.1f, 0.25f, sinA);  // the pattern stays off the belly
    switch (p) {
        case CreaturePattern::None:
            return 0.f;
        case CreaturePattern::Stripes: {
            float m = 0.f;
            for (float c : {90.f, 45.f, 135.f}) m = std::max(m, Edge(12.f, 4.f, std::fabs(deg - c)));
            return m * Edge(0.07f, 0.14f, s) * Edge(0.99f, 0.9f, s) * back;
        }
        case CreaturePattern::Bands: {
            float m = 0.f;
            for (float c : {0.215f, 0.33f, 0.45f, 0.6f, 0.7f, 0.79f, 0.87f, 0.94f})
                m = std::max(m, Edge(0.034f, 0.014f, std::fabs(s - c)));
            return m * back;
        }
        case CreaturePattern::Spots: {
            // A jittered grid of round spots over the back, in body lengths and degrees.
            constexpr float kCellS = 0.085f, kCellA = 42.f;
            float m = 0.f;
            const int cs = int(std::floor(s / kCellS)), ca = int(std::floor(deg / kCellA));
            for (int ds = -1; ds <= 1; ++ds)
                for (int da = -1; da <= 1; ++da) {
                    const int ci = cs + ds, cj = ca + da;
                    if (ci < 1 || cj < 0) continue;
                    const uint32_t hi = uint32_t(ci), hj = uint32_t(cj);
                    const float sc = (float(ci) + 0.2f + 0.6f * Hash01(hi, hj)) * kCellS;
                    const float ac = (float(cj) + 0.2f + 0.6f * Hash01(hj + 101u, hi)) * kCellA;
                    if (ac < 20.f || ac > 160.f || sc > 0.93f) continue;
                    const float ds2 = (s - sc) / 0.036f, da2 = (deg - ac) / 30.f;
                    m = std::max(m, Edge(1.15f, 0.55f, std::sqrt(ds2 * ds2 + da2 * da2)));
                }
            return m * back;
        }
        case CreaturePattern::Gradient:
            return Edge(0.12f, 0.92f, s);
        case CreaturePattern::Speckles:
            return (Hash01(uint32_t(i) * 7u + 3u, uint32_t(j)) < 0.24f ? 1.f : 0.f) * Edge(0.04f, 0.08f, s) * back;
    }
    return 0.f;
}

// The materials resolved into what each point of the mesh needs.
struct Look {
    CreatureMaterial skin;
    std::vector<const CreatureMaterial*> overlays;
    Color tint;
    Color Finish(Color c, float bellyK) const {
        for (const CreatureMaterial* o : overlays) c = Over(c, Color::Lerp(o->body, o->belly, bellyK), o->coverage);
        return Tinted(c, tint);
    }
    Color At(float s, float deg, float sinA, int i, int j) const {
        const float bellyK = Edge(0.1f, -0.5f, sinA);
        Color c = Color::Lerp(skin.body, skin.patternColor, PatternAmount(skin.pattern, s, deg, sinA, i, j));
        return Finish(Color::Lerp(c, skin.belly, bellyK), bellyK);
    }
    // The skin without its pattern (legs, eyelids), with some of the pattern colour mixed in.
    Color Plain(float patternShare = 0.f) const {
        return Finish(Color::Lerp(skin.body, skin.patternColor, patternShare), 0.f);
    }
    float Gloss() const { return skin.finish == CreatureFinish::Glossy ? 0.55f : 0.f; }
};

struct PoseFrame {
    float L, bend, stride, tailWag, runBlend, phase;
    // Centre line of the body: z from +L/2 at the nose to -L/2 at the tail tip, swaying with the run.
    Vector3 Spine(float s) const {
        const float z = 0.5f - s;
        // The body curves into a turn; the head, ahead of the neck, turns as one piece.
        constexpr float kNeck = 0.3f;
        const float curve = z <= kNeck ? 4.f * z * z : 4.f * kNeck * kNeck + 8.f * kNeck * (z - kNeck);
        float x = bend * curve + stride * 0.022f * std::sin(2.f * kPi * (s - 0.28f));
        if (s > 0.55f) {
            const float t = (s - 0.55f) / 0.45f;
            x += tailWag * t * t * 0.35f;
        }
        return {x * L, 0.f, z * L};
    }
};

PoseFrame MakeFrame(const CreatureAnimator::Pose& pose, float L) {
    PoseFrame f;
    f.L = L;
    f.bend = pose.turn * 0.2f;  // the spine bends toward the turn, the head some 25 degrees
    f.stride = std::sin(pose.runPhase) * pose.runBlend;
    f.tailWag = -f.bend * 1.5f + std::sin(pose.runPhase - 0.8f) * 0.25f * pose.runBlend;
    f.runBlend = pose.runBlend;
    f.phase = pose.runPhase;
    return f;
}

// Legs in the pose of a running gecko seen from above: upper arms out to the side, forearms
// angled back-out; thighs forward-out, shins a little back. Diagonal pairs swing together.
std::vector<CreatureMeshRenderer::Limb> Limbs(const PoseFrame& f) {
    std::vector<CreatureMeshRenderer::Limb> out;
    const float L = f.L;
    for (int k = 0; k < 4; ++k) {
        const bool front = k < 2;
        const float side = (k % 2 == 0) ? -1.f : 1.f;
        // Front-left with rear-right, front-right with rear-left.
        const float pairSign = (front == (side < 0.f)) ? 1.f : -1.f;
        const float swing = std::sin(f.phase) * f.runBlend * pairSign;  // +1: foot reaching forward
        CreatureMeshRenderer::Limb l;
        l.front = front;
        l.side = side;
        if (front) {
            l.root = f.Spine(kFrontS) + Vector3{side * 0.05f * L, -0.012f * L, 0.f};
            l.joint = l.root + Vector3{side * 0.092f * L, -0.01f * L, (-0.006f + 0.018f * swing) * L};
            l.end = l.joint + Vector3{side * (0.055f - 0.008f * swing) * L, -0.01f * L, (-0.05f + 0.02f * swing) * L};
        } else {
            l.root = f.Spine(kRearS) + Vector3{side * 0.045f * L, -0.012f * L, 0.f};
            l.joint = l.root + Vector3{side * 0.1f * L, -0.01f * L, (0.045f + 0.02f * swing) * L};
            l.end = l.joint + Vector3{side * (0.05f + 0.008f * swing) * L, -0.01f * L, (-0.006f + 0.012f * swing) * L};
        }
        out.push_back(l);
    }
    return out;
}

// How finely the mesh is cut: full for close views (the menu, close-ups), coarser when the gecko
// is a few dozen pixels long on the screen, where the finer cut would not show.
struct Detail {
    int around, rings, limb, toe, pad, eye;
};
constexpr Detail kFullDetail{32, 76, 8, 6, 8, 16};
constexpr Detail kSmallDetail{16, 40, 6, 4, 5, 10};
constexpr float kSmallBelowPixels = 240.f;  // nose to tail tip on the screen

void BuildLocal(Mesh& m, const Look& look, const CreatureAnimator::Pose& pose, float L, Color eyeColor,
                const Detail& d) {
    m.v.clear();
    m.idx.clear();
    m.layer = 0;
    const PoseFrame f = MakeFrame(pose, L);
    const float gloss = look.Gloss();

    // Head, body and tail: one loft, denser at the rounded snout.
    const int around = d.around;  // a multiple of 8: the stripes run along whole rows of points
    thread_local std::vector<Section> secs;
    thread_local std::vector<float> along;
    along.clear();
    for (float s : {0.f, 0.003f, 0.008f, 0.015f, 0.024f}) along.push_back(s);
    for (int i = 0; i <= d.rings; ++i) along.push_back(0.035f + (1.f - 0.035f) * float(i) / float(d.rings));
    secs.clear();
    for (float s : along) {
        const Vector3 c = f.Spine(s);
        const Vector3 axis = f.Spine(std::max(0.f, s - 0.01f)) - f.Spine(std::min(1.f, s + 0.01f));
        Section sec;
        Frame(axis, sec.u, sec.v);
        sec.centre = c;
        sec.w = BodyHalfWidth(s) * L;
        sec.h = sec.w * BodyFlatness(s);
        secs.push_back(sec);
    }
    AddLoft(m, secs, around, gloss, [&](int i, int j, float sinA) {
        return look.At(along[size_t(i)], 360.f * float(j) / float(around), sinA, i, j);
    });

    // Eyes: beads bulging at the sides of the broad head, always with a wet shine.
    // They sit across the head, so they follow it when the neck bends into a turn.
    const float eyeS = 0.105f;
    Vector3 across, up;
    Frame(f.Spine(eyeS - 0.01f) - f.Spine(eyeS + 0.01f), across, up);
    for (float side : {-1.f, 1.f}) {
        const float s = eyeS;
        const Vector3 c = f.Spine(s) + across * (side * (BodyHalfWidth(s) - 0.018f) * L) + up * (0.016f * L);
        // Seen from above they always cover the head, and the eyeball its lid: layers, not depth.
        m.layer = 1;
        AddDome(m, c, 0.029f * L, 0.013f * L, 6, d.eye, look.Plain(), look.Gloss());  // the lid
        m.layer = 2;
        AddDome(m, c + across * (side * 0.003f * L) + up * (0.006f * L), 0.022f * L, 0.024f * L, 6, d.eye,
                Tinted(eyeColor, look.tint), 0.9f);
        m.layer = 0;
    }

    // Legs, feet and toes fanned around each foot with a round pad at every tip.
    const float gradientAt = look.skin.pattern == CreaturePattern::Gradient ? 1.f : 0.f;
    for (const CreatureMeshRenderer::Limb& l : Limbs(f)) {
        const float s = l.front ? kFrontS : kRearS;
        const Color c = look.Plain(gradientAt * Edge(0.12f, 0.92f, s));
        AddTube(m, {l.root, (l.root + l.joint) * 0.5f, l.joint, (l.joint + l.end) * 0.5f, l.end},
                {0.034f * L, 0.03f * L, 0.024f * L, 0.021f * L, 0.018f * L}, 0.78f, d.limb, c, gloss);
        AddDome(m, l.end, 0.026f * L, 0.011f * L, 3, d.limb + 2, c, gloss);  // the palm
        const Color pad = Color::Lerp(c, look.Finish(look.skin.belly, 1.f), 0.45f);
        // Fan angles in degrees from straight out (+ forward); front hands reach out-back too.
        const float centre = l.front ? -20.f : 5.f;
        static constexpr float kSpread[5] = {-64.f, -32.f, 0.f, 32.f, 62.f};
        static constexpr float kFrontToe[5] = {0.032f, 0.044f, 0.052f, 0.048f, 0.036f};
        static constexpr float kRearToe[5] = {0.036f, 0.05f, 0.06f, 0.056f, 0.04f};
        for (int t = 0; t < 5; ++t) {
            const float ang = (centre + kSpread[t]) * kPi / 180.f;
            const Vector3 dir{l.side * std::cos(ang), 0.f, std::sin(ang)};
            const float len = (l.front ? kFrontToe[t] : kRearToe[t]) * L;
            const Vector3 tip = l.end + dir * len + Vector3{0.f, -0.004f * L, 0.f};
            AddTube(m, {l.end, l.end + dir * (len * 0.5f), tip}, {0.01f * L, 0.0085f * L, 0.0075f * L}, 0.7f, d.toe, c, gloss);
            AddDome(m, tip, 0.016f * L, 0.007f * L, 3, d.pad, pad, gloss);
        }
    }
}

// The posed mesh in world space: shared corners, three indices per triangle.
struct WorldMesh {
    std::vector<Vector3> p, n;
    std::vector<Color> c;
    std::vector<float> gloss;
    std::vector<int> layer;
    std::vector<int> idx;
};

void BuildWorld(const CreatureMeshRenderer& r, WorldMesh& out, const Detail& detail) {
    CreatureAnimator::Pose pose;
    if (auto* anim = r.gameObject().GetComponent<CreatureAnimator>()) pose = anim->GetPose();
    Look look;
    if (r.materials.empty()) {
        look.skin.body = r.materialColor;
        look.skin.belly = r.bellyColor;
    } else {
        look.skin = r.materials.front();
        for (size_t i = 1; i < r.materials.size(); ++i) look.overlays.push_back(&r.materials[i]);
    }
    look.tint = r.tint;
    // The local mesh depends only on these: a gecko standing still (waiting for a gap, on the
    // menu) keeps last frame's instead of lofting it again.
    struct Inputs {
        CreatureAnimator::Pose pose;
        std::vector<CreatureMaterial> materials;
        Color materialColor, bellyColor, tint, eyeColor;
        float length = 0.f;
        const Detail* detail = nullptr;
    };
    thread_local Mesh mesh;
    thread_local Inputs built;
    thread_local bool haveBuilt = false;
    if (!haveBuilt || built.pose != pose || built.materials != r.materials || built.materialColor != r.materialColor ||
        built.bellyColor != r.bellyColor || built.tint != r.tint || built.eyeColor != r.eyeColor ||
        built.length != r.length || built.detail != &detail) {
        BuildLocal(mesh, look, pose, r.length, r.eyeColor, detail);
        built = {pose, r.materials, r.materialColor, r.bellyColor, r.tint, r.eyeColor, r.length, &detail};
        haveBuilt = true;
    }

    // Local to world with the hop lifting the whole body; normals turn with the object.
    const Transform& tr = r.transform();
    const Matrix4x4& m = tr.LocalToWorld();
    const Vector3 lift{0, pose.jumpHeight, 0};
    const Quaternion q = tr.Rotation();
    const Vector3 rx = q * Vector3::Right(), ry = q * Vector3::Up(), rz = q * Vector3::Forward();
    const size_t n = mesh.v.size();
    out.p.resize(n);
    out.n.resize(n);
    out.c.resize(n);
    out.gloss.resize(n);
    out.layer.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const MeshVertex& v = mesh.v[i];
        out.p[i] = m.MultiplyPoint(v.p) + lift;
        out.n[i] = rx * v.n.x + ry * v.n.y + rz * v.n.z;
        out.c[i] = v.c;
        out.gloss[i] = v.gloss;
        out.layer[i] = v.layer;
    }
    out.idx = mesh.idx;
}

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

std::vector<CreatureMeshRenderer::Limb> CreatureMeshRenderer::PosedLimbs() const {
    CreatureAnimator::Pose pose;
    if (auto* anim = gameObject().GetComponent<CreatureAnimator>()) pose = anim->GetPose();
    return Limbs(MakeFrame(pose, length));
}

std::vector<CreatureMeshRenderer::Tri> CreatureMeshRenderer::BuildWorldTriangles() const {
    WorldMesh w;
    BuildWorld(*this, w, kFullDetail);
    std::vector<Tri> world;
    world.reserve(w.idx.size() / 3);
    for (size_t k = 0; k + 2 < w.idx.size(); k += 3) {
        const int a = w.idx[k], b = w.idx[k + 1], c = w.idx[k + 2];
        Tri t;
        t.a = w.p[a];
        t.b = w.p[b];
        t.c = w.p[c];
        t.ca = w.c[a];
        t.cb = w.c[b];
        t.cc = w.c[c];
        t.color = {(t.ca.r + t.cb.r + t.cc.r) / 3.f, (t.ca.g + t.cb.g + t.cc.g) / 3.f, (t.ca.b + t.cb.b + t.cc.b) / 3.f,
                   (t.ca.a + t.cb.a + t.cc.a) / 3.f};
        t.na = w.n[a];
        t.nb = w.n[b];
        t.nc = w.n[c];
        t.gloss = w.gloss[a];
        t.layer = w.layer[a];
        world.push_back(t);
    }
    return world;
}

void CreatureMeshRenderer::DrawWorld(RenderDevice& device, const Camera& camera) {
    // On the screen, how long is the gecko?
    const Transform& self = transform();
    const Vector3 nose = camera.WorldToScreenPoint(self.TransformPoint({0.f, 0.f, 0.5f * length}));
    const Vector3 tail = camera.WorldToScreenPoint(self.TransformPoint({0.f, 0.f, -0.5f * length}));
    const float onScreen = std::hypot(nose.x - tail.x, nose.y - tail.y);
    thread_local WorldMesh w;
    BuildWorld(*this, w, onScreen < kSmallBelowPixels ? kSmallDetail : kFullDetail);
    const Transform& cam = camera.transform();
    const Vector3 camForward = cam.Forward();
    const Vector3 toCamera = -camForward;
    // Light from the screen's top-left, toward the viewer; the highlight sits between it and the eye.
    const Vector3 light = (cam.Up() * 0.6f - cam.Right() * 0.6f + toCamera * 0.8f).Normalized();
    const Vector3 half = (light + toCamera).Normalized();
    const float h = static_cast<float>(device.ScreenSize().height);

    // Every corner once: on the screen (an orthographic view is affine: three axes do) and lit.
    const size_t n = w.p.size();
    thread_local std::vector<Vertex> corners;
    corners.resize(n);
    const Vector3 o = camera.WorldToScreenPoint({});
    const Vector3 ax = camera.WorldToScreenPoint(Vector3::Right()) - o;
    const Vector3 ay = camera.WorldToScreenPoint(Vector3::Up()) - o;
    const Vector3 az = camera.WorldToScreenPoint(Vector3::Forward()) - o;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = w.p[i];
        const Vector3 s = camera.orthographic ? o + ax * p.x + ay * p.y + az * p.z : camera.WorldToScreenPoint(p);
        const Vector3& nr = w.n[i];
        const float diffuse = std::max(0.f, Vector3::Dot(nr, light));
        const float lit = 0.36f + 0.74f * diffuse;
        float spec = 0.f;
        if (w.gloss[i] > 0.f) {
            const float d = std::max(0.f, Vector3::Dot(nr, half));
            const float d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
            spec = w.gloss[i] * d16 * d8 * d4;  // d^28: a small, sharp highlight
        }
        const Color c = w.c[i];
        corners[i] = {{s.x, h - s.y},
                      {std::min(1.f, c.r * lit + spec), std::min(1.f, c.g * lit + spec), std::min(1.f, c.b * lit + spec), c.a}};
    }

    // Closed surfaces: what faces away is hidden behind what faces the camera. Painter's order:
    // lower layers first, then farthest from the camera first (the smallest distance toward it).
    thread_local std::vector<float> keys;
    thread_local std::vector<int> firsts;
    keys.clear();
    firsts.clear();
    float lo = 1e30f, hi = -1e30f;
    for (size_t k = 0; k + 2 < w.idx.size(); k += 3) {
        const int a = w.idx[k], b = w.idx[k + 1], c = w.idx[k + 2];
        if (Vector3::Dot(w.n[a] + w.n[b] + w.n[c], toCamera) < -0.15f) continue;
        const float key = Vector3::Dot(w.p[a] + w.p[b] + w.p[c], toCamera);
        keys.push_back(key);
        firsts.push_back(int(k));
        lo = std::min(lo, key);
        hi = std::max(hi, key);
    }
    // A counting sort into fine depth slices, one run of slices per layer: linear in the
    // triangles, and slices far thinner than any part of the gecko.
    constexpr int kSlices = 2048, kLayers = 3;
    thread_local std::vector<int> start;
    start.assign(size_t(kSlices * kLayers + 1), 0);
    const float scale = hi > lo ? float(kSlices - 1) / (hi - lo) : 0.f;
    auto slot = [&](size_t t) {
        const int layer = std::clamp(w.layer[size_t(w.idx[size_t(firsts[t])])], 0, kLayers - 1);
        return layer * kSlices + int((keys[t] - lo) * scale);
    };
    for (size_t t = 0; t < keys.size(); ++t) ++start[size_t(slot(t)) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    thread_local std::vector<int> sorted;
    sorted.resize(keys.size());
    for (size_t t = 0; t < keys.size(); ++t) sorted[size_t(start[size_t(slot(t))]++)] = firsts[t];
    m_vertices.clear();
    m_vertices.reserve(sorted.size() * 3);
    for (int first : sorted)
        for (int k = 0; k < 3; ++k) m_vertices.push_back(corners[size_t(w.idx[size_t(first + k)])]);
    device.DrawTriangles(m_vertices);
}

}  // namespace gecko
