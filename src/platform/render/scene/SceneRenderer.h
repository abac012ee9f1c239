#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

class Engine;
class RenderRegistry;
class Camera;
class Renderer;
class SpriteRenderer;

// Finds sprite files by name and keeps one texture per name and size bucket.
class SpriteLibrary {
public:
    explicit SpriteLibrary(RenderDevice& device) : m_device(device) {}
    // Texture for a sprite drawn about pixelWidth x pixelHeight on screen.
    TextureId Get(const std::string& name, float pixelWidth, float pixelHeight);
    const std::filesystem::path& FileOf(const std::string& name);  // empty when there is none
    // The image's own pixel size (zero when there is no such sprite).
    PixelSize NativeSize(const std::string& name);

private:
    RenderDevice& m_device;
    std::unordered_map<std::string, std::filesystem::path> m_files;
    std::unordered_map<std::string, bool> m_missingLogged;
    std::unordered_map<std::string, PixelSize> m_native;
};

// Something that draws itself in the world pass besides sprites (the gecko mesh, trails).
// The component that is one joins its engine's drawables with JoinDrawables once attached.
class WorldDrawable {
public:
    WorldDrawable() = default;
    virtual ~WorldDrawable();
    WorldDrawable(const WorldDrawable&) {}
    WorldDrawable& operator=(const WorldDrawable&) { return *this; }
    void JoinDrawables(Engine& engine);
    virtual bool ShouldDraw() const = 0;  // active and enabled
    virtual void DrawWorld(RenderDevice& device, const Camera& camera) = 0;
    virtual std::string SortingLayer() const { return "Default"; }
    virtual int SortingOrder() const { return 0; }
    virtual Vector3 SortPosition() const = 0;

private:
    RenderRegistry* m_registry = nullptr;
};

// A line of text placed in the world (a node's level number, the editor's index labels),
// centred on its object's position and sized in world units, so it zooms with the scene.
class WorldText : public Behaviour, public WorldDrawable {
public:
    static constexpr int MAX_FONT_PIXELS = 320;  // a close zoom must not ask the font for giant glyphs

    std::string text;
    Color color = Color::White();
    float height = 0.42f;  // world units of one line
    std::string sortingLayer = "MIDDLEGROUND_LAYER_1";
    int sortingOrder = 4;

    void SetText(std::string t) { text = std::move(t); }
    // Pixel height of one line through this camera on a target of screenHeight pixels.
    int FontPixels(const Camera& camera, float screenHeight) const;

    bool ShouldDraw() const override { return IsActiveAndEnabled() && !text.empty() && color.a > 0.f; }
    void DrawWorld(RenderDevice& device, const Camera& camera) override;
    std::string SortingLayer() const override { return sortingLayer; }
    int SortingOrder() const override { return sortingOrder; }
    Vector3 SortPosition() const override;
    void OnAttach() override { JoinDrawables(gameObject().GetEngine()); }
    const char* TypeName() const override { return "WorldText"; }
};

// How one sprite is drawn beyond its image (the game's materials decide).
struct SpriteStyle {
    float swaySpeed = 0.f;    // wind: the top edge sways at this speed (0 = still)
    bool dropShadow = false;  // a soft dark copy under the sprite
};

// Draws the scene through the main camera: sprites sorted by sorting layer,
// then by order in layer, then by distance along the camera's transparency
// sort axis (far first), as the common engine sorts transparent sprites; then
// screen overlays (UI).
class SceneRenderer : public EngineSystem {
public:
    SceneRenderer(Engine& engine, RenderDevice& device);
    ~SceneRenderer() override;

    void SetSortingLayers(std::vector<std::string> layersBackToFront) { m_layers = std::move(layersBackToFront); }
    void SetStyleProvider(std::function<SpriteStyle(const SpriteRenderer&)> f) { m_style = std::move(f); }
    void Draw() override;
    SpriteLibrary& Sprites() { return m_sprites; }
    RenderDevice& Device() { return m_device; }
    int LastDrawCount() const { return m_lastDrawCount; }
    // A renderer that is off skips whole frames (headless runs nobody watches).
    void SetEnabled(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }

    // Screen-space passes after the world (UI canvases), in registration order.
    void AddOverlay(std::function<void(RenderDevice&)> pass) { m_overlays.push_back(std::move(pass)); }
    void ClearOverlays() { m_overlays.clear(); }

private:
    int LayerIndex(const std::string& name) const;

    Engine& m_engine;
    RenderDevice& m_device;
    SpriteLibrary m_sprites;
    std::vector<std::string> m_layers{"Default"};
    std::vector<std::function<void(RenderDevice&)>> m_overlays;
    std::function<SpriteStyle(const SpriteRenderer&)> m_style;
    int m_lastDrawCount = 0;
    bool m_enabled = true;

    struct Item {
        int layer;
        float axisDistance;
        int order;
        int seq;
        SpriteRenderer* sprite;
        WorldDrawable* drawable;
    };
    std::vector<Item> m_items;
    std::vector<Renderer*> m_awake;  // scratch, reused every frame
};

}  // namespace gecko
