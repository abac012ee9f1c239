#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Template.h"
#include "platform/math/Vector.h"

namespace gecko {

// Depth layers. Member names double as sprite sorting-layer names and as the
// layer names of the art layout files.
enum class ENVIRONMENT_LAYER : int {
    NONE = 0,
    FOREGROUND_LAYER_1 = 1,
    FOREGROUND_LAYER_2 = 2,
    FOREGROUND_LAYER_3 = 3,
    MIDDLEGROUND_LAYER_1 = 4,
    MIDDLEGROUND_LAYER_2 = 5,
    MIDDLEGROUND_LAYER_3 = 6,
    BACKGROUND_LAYER_1 = 7,
    BACKGROUND_LAYER_2 = 8,
    BACKGROUND_LAYER_3 = 9,
};
inline constexpr int kEnvironmentLayerCount = 10;  // members, NONE included

enum class ENVIRONMENT_ART_TYPE : int {
    NONE = 0,
    TREE = 1,
    GRASS = 2,
    ROCK = 3,
    FOLLIAGE = 4,
    HAZARD = 5,
    OBSTACLE = 6,
    VEGETATION = 7,
    DIRT = 8,
    HIGH_RES = 9,
};
inline constexpr int kEnvironmentArtTypeCount = 10;

// Member name ("MIDDLEGROUND_LAYER_1"); "" for a value that is no member.
const char* EnvironmentLayerName(ENVIRONMENT_LAYER layer);
const char* EnvironmentArtTypeName(ENVIRONMENT_ART_TYPE type);
// Exact, case-sensitive member name; nullopt when none matches.
std::optional<ENVIRONMENT_LAYER> ParseEnvironmentLayer(const std::string& name);

// One configured depth layer.
struct EnvironmentLayer {
    std::string m_label;
    ENVIRONMENT_LAYER m_environtmentLayerType = ENVIRONMENT_LAYER::NONE;
    float m_zPosition = 0.f;      // depth: objects of the layer sit at y = -(depth + their offset)
    float m_parallaxValue = 0.f;  // 0 = fixed in the world, 1 = moves with the camera
    bool m_isLock = false;        // set by InitEnvironmentLayers

    template <class V>
    void Reflect(V& v) {
        v.Field("m_label", m_label);
        v.Field("m_environtmentLayerType", m_environtmentLayerType);
        v.Field("m_zPosition", m_zPosition);
        v.Field("m_parallaxValue", m_parallaxValue);
        v.Field("m_isLock", m_isLock);
    }
};

// A named background sprite (a layout's endless background).
struct Background {
    std::string m_backgroundName;
    std::string m_backgroundSprite;  // sprite name

    template <class V>
    void Reflect(V& v) {
        v.Field("m_backgroundName", m_backgroundName);
        v.Field("m_backgroundSprite", m_backgroundSprite);
    }
};

// A set of sprites looked up by name.
struct SpriteAtlas {
    std::vector<std::string> m_sprites;  // sprite names, in atlas order

    bool Contains(const std::string& name) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_sprites", m_sprites);
    }
};

// One art atlas.
struct Art {
    std::string m_label;
    ENVIRONMENT_ART_TYPE m_artType = ENVIRONMENT_ART_TYPE::NONE;
    SpriteAtlas m_spriteAtlas;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_label", m_label);
        v.Field("m_artType", m_artType);
        v.Field("m_spriteAtlas", m_spriteAtlas);
    }
};

// Editor-only assets; the game never reads them at run time.
struct ArtSO {
    std::string m_artName;
    std::string m_sprite;
    ENVIRONMENT_ART_TYPE m_artType = ENVIRONMENT_ART_TYPE::NONE;
};
class EnvironmentArtManager;
struct ArtEditorSO {
    EnvironmentArtManager* m_environmentArtManager = nullptr;
};

// Manager asset: depth layers, art atlases, backgrounds and the art template.
// Designer values come from Config/EnvironmentArtManager.json.
class EnvironmentArtManager : public Asset {
public:
    static constexpr const char* kTypeName = "EnvironmentArtManager";

    static constexpr float PLAYER_POS_MARGIN = 3.0f;            // gameplay plane above the first middleground
    static constexpr float DIRECTIONAL_LIGHT_ROTATION = 84.0f;  // degrees
    static constexpr const char* BACKGROUND = "BACKGROUND";
    static constexpr const char* MIDDLEGROUND = "MIDDLEGROUND";
    static constexpr const char* FOREGROUND = "FOREGROUND";
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";
    static constexpr const char* DIRECTIONAL_LIGHT = "Directional Light";

    std::vector<EnvironmentLayer> m_environtmentLayers;
    std::vector<Background> m_backgrounds;
    // Cloned for every art object: sprite renderer, sprite material, ParalaxEffect
    // and WindEffectController. The default recipe is ArtTemplate().
    Template m_artTemplate;
    std::vector<Art> m_arts;
    float m_minDistBetweenCamAndVisibleArts = 60.f;  // far culling distance ahead of the camera
    float m_distanceToDeactivatePassedArt = 20.f;    // culling distance behind the camera
    Vector3 m_playerPositionOnLayer;                 // only y is used: the gameplay plane height
    Ref<GameObject> m_directionalLight;              // the light's object (its transform), found by name

    EnvironmentArtManager();

    // The standard art object recipe.
    static Template ArtTemplate();

    // Part of the start-up sequence; safe to repeat.
    void Init();
    void InitEnvironmentLayers();

    std::vector<ENVIRONMENT_ART_TYPE> GetArtTypeList() const;
    std::vector<ENVIRONMENT_LAYER> GetEnvironmentLayers() const;
    const std::vector<Background>& GetBackgrounds() const { return m_backgrounds; }
    // The sprite of that name from the first atlas holding it. When none does,
    // the active scene is reloaded and nullopt comes back.
    std::optional<std::string> GetArtSprite(const std::string& name);
    // True when some atlas holds the sprite (no side effects).
    bool HasArtSprite(const std::string& name) const;
    std::vector<std::string> GetArtSprites() const;
    // nullopt (no list) for NONE and for a type no atlas has.
    std::optional<std::vector<std::string>> GetArtSpritesByType(ENVIRONMENT_ART_TYPE type) const;
    // Depth of the first configured layer of that type; 0 when none is configured.
    float GetEnvironmentLayerPos(ENVIRONMENT_LAYER layer) const;
    // First configured layer of that type, or null.
    const EnvironmentLayer* GetEnvironmentLayer(ENVIRONMENT_LAYER layer) const;
    // Type of the first configured layer whose member name equals the text; NONE when none does.
    ENVIRONMENT_LAYER GetEnvironmentLayerEnum(const std::string& name) const;
    // Type of the first configured layer whose value equals the number; NONE when none does.
    ENVIRONMENT_LAYER GetEnvironmentLayerByIndex(int index) const;
    // Lock flag of the first configured layer of that type; false when none is configured.
    bool IsLayerBlocked(ENVIRONMENT_LAYER layer) const;
    std::string GetMiddleground() const { return MIDDLEGROUND; }
    std::string GetBackground() const { return BACKGROUND; }
    std::string GetForeground() const { return FOREGROUND; }
    // Gameplay plane = (0, PLAYER_POS_MARGIN - depth of MIDDLEGROUND_LAYER_1, 0); finds the light.
    void SetPlayerPositionOnLayer();
    Vector3 GetPlayerPositionOnLayer() const { return m_playerPositionOnLayer; }

    template <class V>
    void Reflect(V& v) {
        v.Field("m_environtmentLayers", m_environtmentLayers);
        v.Field("m_backgrounds", m_backgrounds);
        v.Field("m_arts", m_arts);
        v.Field("m_minDistBetweenCamAndVisibleArts", m_minDistBetweenCamAndVisibleArts);
        v.Field("m_distanceToDeactivatePassedArt", m_distanceToDeactivatePassedArt);
        v.Field("m_playerPositionOnLayer", m_playerPositionOnLayer);
    }
};

}  // namespace gecko
