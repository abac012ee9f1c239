/*
 * Answers lookups on the configured depth layers and art atlases, and builds the recipe that art
 * objects are cloned from. Layer queries scan the configured list from the front, so the first of
 * two entries with the same type wins, and a miss gives a neutral value instead of a failure.
 * InitEnvironmentLayers and SetPlayerPositionOnLayer work on whatever is configured at that
 * moment, so the layers must be filled in before they run.
 */
#include "world/EnvironmentArtManager.h"

#include <algorithm>
#include <array>

#include "platform/core/Engine.h"
#include "world/ShimmerEffect.h"
#include "world/WindEffectController.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Renderer.h"
#include "world/ArtMaterial.h"
#include "world/ParalaxEffect.h"

namespace gecko {

namespace {
// Indexed by enum value, so the order must match ENVIRONMENT_LAYER. Raising the count without
// adding a name here would leave a null entry, which the string comparison in
// ParseEnvironmentLayer cannot take.
constexpr std::array<const char*, kEnvironmentLayerCount> kLayerNames = {
    "NONE",
    "FOREGROUND_LAYER_1",
    "FOREGROUND_LAYER_2",
    "FOREGROUND_LAYER_3",
    "MIDDLEGROUND_LAYER_1",
    "MIDDLEGROUND_LAYER_2",
    "MIDDLEGROUND_LAYER_3",
    "BACKGROUND_LAYER_1",
    "BACKGROUND_LAYER_2",
    "BACKGROUND_LAYER_3",
};
constexpr std::array<const char*, kEnvironmentArtTypeCount> kArtTypeNames = {
    "NONE", "TREE", "GRASS", "ROCK", "FOLLIAGE", "HAZARD", "OBSTACLE", "VEGETATION", "DIRT", "HIGH_RES",
};
}  // namespace

const char* EnvironmentLayerName(ENVIRONMENT_LAYER layer) {
    int i = static_cast<int>(layer);
    return i >= 0 && i < kEnvironmentLayerCount ? kLayerNames[static_cast<size_t>(i)] : "";
}

const char* EnvironmentArtTypeName(ENVIRONMENT_ART_TYPE type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < kEnvironmentArtTypeCount ? kArtTypeNames[static_cast<size_t>(i)] : "";
}

// The text "NONE" is a match and gives the NONE member, which differs from the nullopt of an
// unknown name.
std::optional<ENVIRONMENT_LAYER> ParseEnvironmentLayer(const std::string& name) {
    for (int i = 0; i < kEnvironmentLayerCount; ++i)
        if (name == kLayerNames[static_cast<size_t>(i)]) return static_cast<ENVIRONMENT_LAYER>(i);
    return std::nullopt;
}

bool SpriteAtlas::Contains(const std::string& name) const {
    return std::find(m_sprites.begin(), m_sprites.end(), name) != m_sprites.end();
}

// Reflect leaves m_artTemplate out, so it gets its default recipe here and not from the
// configuration.
EnvironmentArtManager::EnvironmentArtManager() : m_artTemplate(ArtTemplate()) {}

// The recipe holds both materials by shared pointer, which keeps them alive as long as the
// template. Every object built from it refers to the same pair, so changing a float on one
// material shows on all its users. Each call to ArtTemplate makes a new pair.
Template EnvironmentArtManager::ArtTemplate() {
    // One wind and one shadow material for every art object, as shared material assets are.
    auto windMaterial = std::make_shared<Material>(Material{"Wind", false, {}});
    auto shadowMaterial = std::make_shared<Material>(Material{"SpriteShadow", true, {}});
    return Template{"Art", [windMaterial, shadowMaterial](GameObject& root) {
                        // Art sprites stand in the engine's sprite plane (turned to face the top
                        // camera by their rotation) at the size their images were drawn for.
                        auto& sprite = root.AddComponent<SpriteRenderer>();
                        sprite.plane = SpritePlane::Upright;
                        sprite.nativeSize = true;
                        // Starts with an empty slot, which reads as no sway and no shadow until a
                        // material is assigned.
                        root.AddComponent<SpriteMaterial>();
                        auto& wind = root.AddComponent<WindEffectController>();
                        wind.m_windEffectMaterial = windMaterial;
                        auto& parallax = root.AddComponent<ParalaxEffect>();
                        // The wind component has to be added first, since the parallax component
                        // is pointed at it.
                        parallax.m_windEffectController = &wind;
                        parallax.m_spriteShadowMat = shadowMaterial;
                        // Sways only on the foreground layers; elsewhere it stays still.
                        root.AddComponent<ShimmerEffect>();
                    }};
}

void EnvironmentArtManager::Init() { InitEnvironmentLayers(); }

void EnvironmentArtManager::InitEnvironmentLayers() {
    // Locks by position in the list, not by type: only the first entry ends up unlocked, so three
    // layers give false, true, true. Lock flags loaded from the configuration are overwritten.
    for (size_t i = 0; i < m_environtmentLayers.size(); ++i) m_environtmentLayers[i].m_isLock = i != 0;
}

std::vector<ENVIRONMENT_ART_TYPE> EnvironmentArtManager::GetArtTypeList() const {
    std::vector<ENVIRONMENT_ART_TYPE> out;
    for (int i = 0; i < kEnvironmentArtTypeCount; ++i) out.push_back(static_cast<ENVIRONMENT_ART_TYPE>(i));
    return out;
}

// Lists the enum members, NONE included, whether or not a layer is configured for them.
std::vector<ENVIRONMENT_LAYER> EnvironmentArtManager::GetEnvironmentLayers() const {
    std::vector<ENVIRONMENT_LAYER> out;
    for (int i = 0; i < kEnvironmentLayerCount; ++i) out.push_back(static_cast<ENVIRONMENT_LAYER>(i));
    return out;
}

bool EnvironmentArtManager::HasArtSprite(const std::string& name) const {
    for (const Art& art : m_arts)
        if (art.m_spriteAtlas.Contains(name)) return true;
    return false;
}

std::optional<std::string> EnvironmentArtManager::GetArtSprite(const std::string& name) {
    if (HasArtSprite(name)) return name;
    // Reloading the scene here (as a missing sprite once did) would reload it
    // forever with the same data; the art object just goes without a sprite.
    Log::Error("EnvironmentArtManager: sprite \"" + name + "\" is in no art atlas");
    return std::nullopt;
}

// Joins the atlases in order and keeps duplicates, so a sprite held by two atlases appears twice.
std::vector<std::string> EnvironmentArtManager::GetArtSprites() const {
    std::vector<std::string> out;
    for (const Art& art : m_arts)
        out.insert(out.end(), art.m_spriteAtlas.m_sprites.begin(), art.m_spriteAtlas.m_sprites.end());
    return out;
}

// Only the first atlas of the type is used; later ones are not merged in. An atlas without sprites
// gives an empty list, not nullopt.
std::optional<std::vector<std::string>> EnvironmentArtManager::GetArtSpritesByType(ENVIRONMENT_ART_TYPE type) const {
    if (type == ENVIRONMENT_ART_TYPE::NONE) return std::nullopt;
    for (const Art& art : m_arts)
        if (art.m_artType == type) return art.m_spriteAtlas.m_sprites;
    return std::nullopt;
}

// A layer configured at depth 0 and a missing layer both give 0; call GetEnvironmentLayer to tell
// them apart.
float EnvironmentArtManager::GetEnvironmentLayerPos(ENVIRONMENT_LAYER layer) const {
    const EnvironmentLayer* l = GetEnvironmentLayer(layer);
    return l ? l->m_zPosition : 0.f;
}

// The pointer refers into m_environtmentLayers, so it must not be kept across changes to that
// list.
const EnvironmentLayer* EnvironmentArtManager::GetEnvironmentLayer(ENVIRONMENT_LAYER layer) const {
    for (const EnvironmentLayer& l : m_environtmentLayers)
        if (l.m_environtmentLayerType == layer) return &l;
    return nullptr;
}

// Unlike ParseEnvironmentLayer, a valid member name gives NONE here when no configured layer has
// that type.
ENVIRONMENT_LAYER EnvironmentArtManager::GetEnvironmentLayerEnum(const std::string& name) const {
    for (const EnvironmentLayer& l : m_environtmentLayers)
        if (name == EnvironmentLayerName(l.m_environtmentLayerType)) return l.m_environtmentLayerType;
    return ENVIRONMENT_LAYER::NONE;
}

// The index is the enum value, not the place in the list: 4 finds MIDDLEGROUND_LAYER_1 wherever it
// stands.
ENVIRONMENT_LAYER EnvironmentArtManager::GetEnvironmentLayerByIndex(int index) const {
    for (const EnvironmentLayer& l : m_environtmentLayers)
        if (static_cast<int>(l.m_environtmentLayerType) == index) return l.m_environtmentLayerType;
    return ENVIRONMENT_LAYER::NONE;
}

bool EnvironmentArtManager::IsLayerBlocked(ENVIRONMENT_LAYER layer) const {
    const EnvironmentLayer* l = GetEnvironmentLayer(layer);
    return l && l->m_isLock;
}

void EnvironmentArtManager::SetPlayerPositionOnLayer() {
    if (!GetEnvironmentLayer(ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1))
        Log::Error("EnvironmentArtManager: no MIDDLEGROUND_LAYER_1 configured; the gameplay plane uses depth 0");
    // Layers sit at minus their depth, so this is the margin above the layer: a depth of 10 puts
    // the layer at y -10 and the gameplay plane at y -7.
    m_playerPositionOnLayer = Vector3(0.f, PLAYER_POS_MARGIN - GetEnvironmentLayerPos(ENVIRONMENT_LAYER::MIDDLEGROUND_LAYER_1), 0.f);
    // Without a running engine there is no scene to search, so the light is cleared.
    m_directionalLight = Engine::HasCurrent() ? Engine::Current().Find(DIRECTIONAL_LIGHT) : nullptr;
}

}  // namespace gecko
