#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"

namespace gecko {

class CreatureAnimator;

// How the pattern colour is laid over the skin colour.
enum class CreaturePattern { None, Stripes, Spots, Gradient, Bands, Speckles };
// Matte skin, or glossy skin with a specular highlight.
enum class CreatureFinish { Matte, Glossy };

// One material of the creature mesh: the colours it gives the skin and the belly, a pattern
// and a finish. The first material of a mesh is its skin; a later one is laid over it by its
// coverage (a hit flash over the skin), as a second material on one mesh draws over the first.
// An overlay lays only its body and belly colours; the skin's pattern and finish stay.
struct CreatureMaterial {
    std::string name;
    Color body{0.35f, 0.75f, 0.3f, 1.f};
    Color belly{0.85f, 0.9f, 0.55f, 1.f};
    float coverage = 1.f;  // 0..1, how much of the colour below a later material hides
    CreaturePattern pattern = CreaturePattern::None;
    Color patternColor{0.2f, 0.45f, 0.18f, 1.f};
    CreatureFinish finish = CreatureFinish::Matte;

    bool operator==(const CreatureMaterial&) const = default;
};

// The gecko seen from above: a procedural 3D mesh (one smooth loft for head, body and tail,
// bulging eyes, four legs with splayed toes ending in round pads) coloured by its materials,
// posed by the CreatureAnimator on the same object and drawn with the camera's orthographic
// projection as depth-sorted, smoothly shaded triangles lit from the screen's top-left.
class CreatureMeshRenderer : public Behaviour, public WorldDrawable {
public:
    // In order; empty: the plain colours below.
    std::vector<CreatureMaterial> materials;
    Color materialColor{0.35f, 0.75f, 0.3f, 1.f};
    Color bellyColor{0.85f, 0.9f, 0.55f, 1.f};
    Color eyeColor{0.07f, 0.06f, 0.04f, 1.f};
    float length = 1.2f;            // nose to tail tip, world units at scale 1
    std::string sortingLayer = "MIDDLEGROUND_LAYER_1";
    int sortingOrder = 100;
    Color tint = Color::White();    // the hit flash multiplies here

    bool ShouldDraw() const override { return IsActiveAndEnabled(); }
    void DrawWorld(RenderDevice& device, const Camera& camera) override;
    std::string SortingLayer() const override { return sortingLayer; }
    int SortingOrder() const override { return sortingOrder; }
    Vector3 SortPosition() const override;
    const char* TypeName() const override { return "CreatureMeshRenderer"; }

    // Triangles of the posed mesh in world space, unlit (for tests and the renderer).
    struct Tri {
        Vector3 a, b, c;
        Color color;               // the mean of the corner colours
        Color ca, cb, cc;          // corner colours: skin, pattern, belly
        Vector3 na, nb, nc;        // smoothed outward normals at the corners
        float gloss = 0.f;         // strength of the specular highlight
        int layer = 0;             // drawn over lower layers whatever the depth (the eyes over the head)
    };
    std::vector<Tri> BuildWorldTriangles() const;

    // Where the parts of the posed mesh are, in the object's local space at scale 1.
    struct Limb {
        Vector3 root, joint, end;  // shoulder or hip, elbow or knee, wrist or ankle
        bool front = false;
        float side = 1.f;          // +1 right (+x), -1 left
    };
    std::vector<Limb> PosedLimbs() const;

    // Skin and belly colours after the materials and the tint.
    Color SkinColor() const;
    Color BellyColor() const;

protected:
    void OnAttach() override { JoinDrawables(gameObject().GetEngine()); }

private:
    std::vector<Vertex> m_vertices;
};

}  // namespace gecko
