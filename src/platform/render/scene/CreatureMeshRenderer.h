#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"

namespace gecko {

class CreatureAnimator;

// One material of the creature mesh: the colours it gives the skin and the belly. The
// first material of a mesh is its skin; a later one is laid over it by its coverage
// (a hit flash over the skin), as a second material on one mesh draws over the first.
struct CreatureMaterial {
    std::string name;
    Color body{0.35f, 0.75f, 0.3f, 1.f};
    Color belly{0.85f, 0.9f, 0.55f, 1.f};
    float coverage = 1.f;  // 0..1, how much of the colour below a later material hides

    bool operator==(const CreatureMaterial&) const = default;
};

// The gecko: a small procedural 3D mesh (body, head, tail, four legs) coloured by its
// materials, posed by the CreatureAnimator on the same object and drawn with the
// camera's orthographic projection as depth-sorted, shaded triangles.
class CreatureMeshRenderer : public Behaviour, public WorldDrawable {
public:
    // In order; empty: the plain colours below.
    std::vector<CreatureMaterial> materials;
    Color materialColor{0.35f, 0.75f, 0.3f, 1.f};
    Color bellyColor{0.85f, 0.9f, 0.55f, 1.f};
    Color eyeColor{0.05f, 0.05f, 0.05f, 1.f};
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

    // Triangles of the posed mesh in world space (for tests and the renderer).
    struct Tri {
        Vector3 a, b, c;
        Color color;
    };
    std::vector<Tri> BuildWorldTriangles() const;
    // Skin and belly colours after the materials and the tint.
    Color SkinColor() const;
    Color BellyColor() const;

protected:
    void OnAttach() override { JoinDrawables(gameObject().GetEngine()); }

private:
    mutable std::vector<Tri> m_tris;
    std::vector<Vertex> m_vertices;
};

}  // namespace gecko
