#include <benchmark/benchmark.h>

#include "app/GeckoMaterials.h"
#include "platform/core/Engine.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"

using namespace gecko;

namespace {

// One frame of the running gecko's mesh: posing, colouring, lighting and sorting its triangles,
// what a windowed frame pays for the gecko on top of the scene (a patterned skin under the hit
// flash). The argument is the camera's half height: 9 in play, 3 about the menu's close view.
void BM_GeckoMesh_DrawWorld(benchmark::State& state) {
    LoadGeckoMaterials();
    Engine engine;
    GameObject& c = engine.CreateObject("Main Camera");
    c.transform().SetPosition({0.f, 10.f, 0.f});
    c.transform().SetEulerAngles({90.f, 0.f, 0.f});
    Camera& cam = c.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = float(state.range(0));
    GameObject& g = engine.CreateObject("Gecko");
    CreatureAnimator& anim = g.AddComponent<CreatureAnimator>();
    CreatureMeshRenderer& mesh = g.AddComponent<CreatureMeshRenderer>();
    mesh.materials = {GeckoMaterial("gecko_female"), GeckoMaterial("gecko_hit_red")};
    anim.Run(true);
    NullRenderDevice device;
    for (auto _ : state) {
        anim.Advance(1.f / 60.f);
        mesh.DrawWorld(device, cam);
    }
    state.counters["drawn"] = double(device.CurrentFrame().triangleVertices) / 3.0 / double(state.iterations());
}
BENCHMARK(BM_GeckoMesh_DrawWorld)->Arg(9)->Arg(3)->Unit(benchmark::kMillisecond);

// The same gecko standing still (waiting for a gap, as it does for much of a stage): its pose
// does not change, so only the lighting, projection and sorting are paid again.
void BM_GeckoMesh_DrawWorldStill(benchmark::State& state) {
    LoadGeckoMaterials();
    Engine engine;
    GameObject& c = engine.CreateObject("Main Camera");
    c.transform().SetPosition({0.f, 10.f, 0.f});
    c.transform().SetEulerAngles({90.f, 0.f, 0.f});
    Camera& cam = c.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 9.f;
    GameObject& g = engine.CreateObject("Gecko");
    g.AddComponent<CreatureAnimator>();
    CreatureMeshRenderer& mesh = g.AddComponent<CreatureMeshRenderer>();
    mesh.materials = {GeckoMaterial("gecko_female"), GeckoMaterial("gecko_hit_red")};
    NullRenderDevice device;
    for (auto _ : state) mesh.DrawWorld(device, cam);
    state.counters["drawn"] = double(device.CurrentFrame().triangleVertices) / 3.0 / double(state.iterations());
}
BENCHMARK(BM_GeckoMesh_DrawWorldStill)->Unit(benchmark::kMillisecond);

}  // namespace
