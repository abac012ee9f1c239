#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GeckoMaterials.h"
#include "app/Presentation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/resources/Resources.h"

// gecko-look: a close-up of the gecko in one look, for the skin screenshots.
//   gecko-look OUT.png [--material NAME]... [--resources DIR] [--frames N] [--turn left|right] [--sheet 1]
// Each --material is laid over the previous one as in the game (gecko_default gecko_hit_red: the
// hit flash); with --sheet 1 each is a gecko of its own, side by side in rows of four. The gecko runs for N frames (default 24; 0 stands still) and is drawn on a
// forest-floor backdrop at the 1080x1920 reference size.

namespace {

using namespace gecko;

// A soft forest floor: darker at the edges, so every skin colour reads against it.
class Backdrop : public Behaviour, public WorldDrawable {
public:
    bool ShouldDraw() const override { return IsActiveAndEnabled(); }
    std::string SortingLayer() const override { return "BACKGROUND_LAYER_3"; }
    int SortingOrder() const override { return -100; }
    Vector3 SortPosition() const override { return transform().Position(); }
    const char* TypeName() const override { return "Backdrop"; }
    void DrawWorld(RenderDevice& device, const Camera&) override {
        const float w = float(device.ScreenSize().width), h = float(device.ScreenSize().height);
        const Color mid{0.36f, 0.33f, 0.24f, 1.f}, rim{0.2f, 0.2f, 0.13f, 1.f};
        const Vector2 c{w * 0.5f, h * 0.45f};
        std::vector<Vertex> v;
        constexpr int N = 48;
        for (int i = 0; i < N; ++i) {
            const float a0 = float(i) / N * 6.2831853f, a1 = float(i + 1) / N * 6.2831853f;
            const float r = std::hypot(w, h);
            v.push_back({c, mid});
            v.push_back({{c.x + std::cos(a0) * r * 0.62f, c.y + std::sin(a0) * r * 0.62f}, rim});
            v.push_back({{c.x + std::cos(a1) * r * 0.62f, c.y + std::sin(a1) * r * 0.62f}, rim});
        }
        device.DrawTriangles(v);
    }

protected:
    void OnAttach() override { JoinDrawables(gameObject().GetEngine()); }
};

int Usage() {
    std::fprintf(stderr,
                 "usage: gecko-look OUT.png [--material NAME]... [--resources DIR] [--frames N] [--turn left|right] "
                 "[--sheet 1]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string out = argv[1];
    std::vector<std::string> materials;
    int frames = 24;
    std::string turn;
    bool sheet = false;
    std::string resources;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string v = argv[++i];
        if (a == "--material") materials.push_back(v);
        else if (a == "--resources") resources = v;
        else if (a == "--frames") frames = std::max(0, std::atoi(v.c_str()));
        else if (a == "--turn") turn = v;
        else if (a == "--sheet") sheet = v == "1";
        else return Usage();
    }
    if (materials.empty()) materials.push_back("gecko_default");
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    if (!resources.empty()) Resources::SetRoot(engine, resources);
    LoadGeckoMaterials();

    Presentation presentation;
    if (!presentation.Open(Presentation::Mode::Offscreen, engine)) {
        std::fprintf(stderr, "gecko-look: %s\n", presentation.Error().c_str());
        return 1;
    }
    GameObject& camObj = engine.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0.f, 10.f, -0.02f});
    camObj.transform().SetEulerAngles({90.f, 0.f, 0.f});
    Camera& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 0.78f;
    cam.nearClipPlane = 0.f;
    cam.farClipPlane = 40.f;
    engine.CreateObject("Backdrop").AddComponent<Backdrop>();

    // One gecko in every look laid over the first, or (sheet) one gecko per look in rows of four.
    const int count = sheet ? int(materials.size()) : 1;
    const int columns = std::min(count, 4), rows = (count + columns - 1) / columns;
    const float cell = 1.35f;  // world units between geckos
    const float across = 0.64f;  // world units between columns
    if (sheet) cam.orthographicSize = std::max({0.78f, 0.5f * cell * float(rows) * 1.15f,
                                                (0.5f * across * float(columns) + 0.1f) / (1080.f / 1920.f)});
    for (int k = 0; k < count; ++k) {
        GameObject& gecko = engine.CreateObject("Gecko");
        if (sheet) {
            const float x = (float(k % columns) - 0.5f * float(columns - 1)) * across;
            const float z = (0.5f * float(rows - 1) - float(k / columns)) * cell;
            gecko.transform().SetPosition({x, 0.f, z});
        }
        CreatureAnimator& anim = gecko.AddComponent<CreatureAnimator>();
        CreatureMeshRenderer& mesh = gecko.AddComponent<CreatureMeshRenderer>();
        if (sheet) mesh.materials.push_back(GeckoMaterial(materials[size_t(k)]));
        else
            for (const std::string& name : materials) mesh.materials.push_back(GeckoMaterial(name));
        anim.Run(frames > 0);
        if (turn == "left") anim.TurnLeft();
        if (turn == "right") anim.TurnRight();
    }
    presentation.SetDrawing(false);
    for (int i = 0; i < frames; ++i) engine.Step(1.f / 60.f);
    presentation.SetDrawing(true);
    engine.Step(1.f / 60.f);
    if (!presentation.SaveScreenshot(out)) return 1;
    return 0;
}
