#include "app/scenes/MenuGecko.h"

#include <algorithm>

#include <string>

#include "app/GameplayAssets.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/render/scene/Camera.h"
#include "platform/ui/UISystem.h"
#include "platform/render/scene/CreatureAnimator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "platform/render/scene/Renderer.h"
#include "progression/SkinsManager.h"
#include "story/MenuPlayerController.h"

namespace gecko {

namespace {

constexpr float kCameraSize = 4.f;      // half the screen height in world units
constexpr float kGeckoScale = 1.4f;        // about a fifth of the screen's height, nose to tail
constexpr float kGeckoAboveMiddle = 0.85f;  // world units up the screen: between the title and play

// Keeps the model in the equipped skin's colours, also after the gallery equips another.
class MenuGeckoSkin : public Behaviour {
public:
    Ref<CreatureMeshRenderer> m_mesh;

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    const char* TypeName() const override { return "MenuGeckoSkin"; }

private:
    void Apply() {
        SkinsManager* skins = GameStateManager::SkinsManager();
        const SkinSO* skin = skins ? skins->GetCurrentSkin() : nullptr;
        CreatureMeshRenderer* mesh = m_mesh.Get();
        if (!mesh || !skin || skin->m_skinMaterial.empty() || skin->m_skinMaterial == m_applied) return;
        m_applied = skin->m_skinMaterial;
        mesh->materials = {GeckoMaterial(m_applied)};
    }
    std::string m_applied;
};

void AddOwnCamera(Engine& engine) {
    GameObject& camObj = engine.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0.f, 10.f, 0.f});
    camObj.transform().SetEulerAngles({90.f, 0.f, 0.f});
    Camera& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = kCameraSize;
    cam.keptWidthAspect = kReferenceAspect;
    cam.nearClipPlane = 0.f;
    cam.farClipPlane = 40.f;

    GameObject& floor = engine.CreateObject("Menu Backdrop");
    floor.transform().SetPosition({0.f, -1.f, 0.f});
    SpriteRenderer& bg = floor.AddComponent<SpriteRenderer>();
    bg.sprite = "bg_forest_floor";
    // Wider than any portrait screen; darkened so the gecko and the menu's text stand out.
    bg.size = {kCameraSize * 3.f, kCameraSize * 3.f};
    bg.color = Color{0.62f, 0.66f, 0.6f, 1.f};
    bg.sortingLayerName = "BACKGROUND_LAYER_3";
    bg.sortingOrder = -100;
}

}  // namespace

GameObject& BuildMenuGecko(Engine& engine) {
    GameObject* camObj = engine.FindWithTag("MainCamera");
    if (!camObj || !camObj->GetComponent<Camera>()) AddOwnCamera(engine);

    GameObject& gecko = engine.CreateObject("Menu Gecko");
    // The camera keeps the screen's width: a shorter screen loses height around the middle, so
    // the gecko moves down toward it to stay between the title and the buttons (3:4: a quarter unit).
    const Vector2 screen = UISystem::ScreenSize(engine);
    const float height = screen.x > 0.f ? screen.y * float(kReferenceWidth) / screen.x : float(kReferenceHeight);
    const float shortBy = std::clamp((float(kReferenceHeight) - height) / 480.f, 0.f, 1.f);
    gecko.transform().SetPosition({0.f, 0.f, kGeckoAboveMiddle - 0.6f * shortBy});
    gecko.transform().SetLocalScale({kGeckoScale, kGeckoScale, kGeckoScale});
    // Turned a little so the first look shows its side as well as its back.
    gecko.transform().SetEulerAngles({0.f, 0.f, -12.f});
    gecko.AddComponent<CreatureAnimator>();
    CreatureMeshRenderer& mesh = gecko.AddComponent<CreatureMeshRenderer>();
    gecko.AddComponent<MenuGeckoSkin>().m_mesh = &mesh;
    MenuPlayerController& viewer = gecko.AddComponent<MenuPlayerController>();
    viewer.m_rotateSpeed = 0.35f;
    return gecko;
}

}  // namespace gecko
