#include <benchmark/benchmark.h>

#include "app/GeckoMaterials.h"
#include "platform/core/Engine.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"

using namespace gecko;

namespace {

// A top-down camera with the given half height and the gecko under it, in a patterned skin under
// the hit flash.
struct GeckoScene {
    Engine engine;
    Camera* cam = nullptr;
    CreatureAnimator* anim = nullptr;
    CreatureMeshRenderer* mesh = nullptr;
    explicit GeckoScene(float halfHeight) {
        LoadGeckoMaterials();
        GameObject& c = engine.CreateObject("Main Camera");
        c.transform().SetPosition({0.f, 10.f, 0.f});
        c.transform().SetEulerAngles({90.f, 0.f, 0.f});
        cam = &c.AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = halfHeight;
        GameObject& g = engine.CreateObject("Gecko");
        anim = &g.AddComponent<CreatureAnimator>();
        mesh = &g.AddComponent<CreatureMeshRenderer>();
        mesh->materials = {GeckoMaterial("gecko_female"), GeckoMaterial("gecko_hit_red")};
    }
};

// One frame of the running gecko's mesh: posing, colouring, lighting and sorting its triangles,
// what a windowed frame pays for the gecko on top of the scene. The argument is the camera's half
// height: 9 in play, 3 about the menu's close view.
void BM_GeckoMesh_DrawWorld(benchmark::State& state) {
    GeckoScene scene(float(state.range(0)));
    scene.anim->Run(true);
    NullRenderDevice device;
    for (auto _ : state) {
        scene.anim->Advance(1.f / 60.f);
        scene.mesh->DrawWorld(device, *scene.cam);
    }
    state.counters["drawn"] = double(device.CurrentFrame().triangleVertices) / 3.0 / double(state.iterations());
}
BENCHMARK(BM_GeckoMesh_DrawWorld)->Arg(9)->Arg(3)->Unit(benchmark::kMillisecond);

// The same gecko standing still (waiting for a gap, as it does for much of a stage): its pose
// does not change, so only the lighting, projection and sorting are paid again.
void BM_GeckoMesh_DrawWorldStill(benchmark::State& state) {
    GeckoScene scene(9.f);
    NullRenderDevice device;
    for (auto _ : state) scene.mesh->DrawWorld(device, *scene.cam);
    state.counters["drawn"] = double(device.CurrentFrame().triangleVertices) / 3.0 / double(state.iterations());
}
BENCHMARK(BM_GeckoMesh_DrawWorldStill)->Unit(benchmark::kMillisecond);

}  // namespace
