/*
 * Loads art layouts from text, builds scene objects from them and switches those objects on and
 * off by their z distance from the main camera. InitStageArts fills m_stageArts, GetStageArt picks
 * a layout from it, and PlaceLevelArts turns a layout into instances of the manager's art
 * template, recorded in m_artsObj. The enable and disable sweeps walk that list, gather their
 * matches first and then switch them together. Without a main camera the sweeps select nothing.
 */
#include "world/StageArts.h"

#include <cmath>

#include "foundation/GameStateManager.h"
#include "world/WindEffectController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/Renderer.h"
#include "platform/resources/ParseOnce.h"
#include "platform/resources/Resources.h"
#include "world/WorldPlayLink.h"

namespace gecko {

namespace {

// Each EnableCloseArts call starts another of these, so calls in quick succession lead to several
// sweeps. Each one reads the camera afresh after its wait.
Routine SweepPassedArtsLater(StageArts* arts) {
    co_await WaitForSeconds(StageArts::PASSED_ARTS_DELAY);
    arts->DisablePassedArts();
}

// Leaves z untouched when there is no main camera; GetArtZPosition relies on this to fall back to
// 0.
bool CameraZ(float& z) {
    Camera* cam = Camera::Main();
    if (!cam) return false;
    z = cam->transform().Position().z;
    return true;
}

std::string LayoutFile(const ArtStruct& layout) {
    return layout.m_sourceFile.empty() ? "art layout \"" + layout.m_artName + "\"" : layout.m_sourceFile;
}

}  // namespace

// Appends without clearing, so a second call would add the layouts again.
void StageArts::InitStageArts() {
    std::vector<TextAsset> assets = Resources::LoadAllText(ART_PATH);
    if (assets.empty()) Log::Warning("StageArts: no art layouts in " + Resources::LogPath(ART_PATH));
    for (const TextAsset& asset : assets) {
        // Read again by name, as the stage files are: a file that vanished or
        // cannot be read leaves an empty layout in its place.
        std::optional<std::string> text = Resources::LoadText(ART_PATH + asset.name);
        std::string file = asset.fullPath.empty() ? Resources::LogPath(ART_PATH + asset.name) : asset.fullPath.generic_string();
        if (text) {
            ArtStruct layout;
            // The callback captures the file label so that ParseArtStruct receives it along with
            // the text.
            ParseOnce(*text, file, layout, [&](const std::string& t, ArtStruct& out) {
                out = ParseArtStruct(t, file);
                return true;
            });
            m_stageArts.push_back(std::move(layout));
        } else {
            Log::Error(file + ": art layout could not be read");
            ArtStruct empty;
            empty.m_sourceFile = file;
            m_stageArts.push_back(std::move(empty));
        }
    }
}

// Forgets the placed art without destroying it; ResetArts destroys the objects but leaves these
// lists alone.
void StageArts::InitListOfArts() {
    m_artsObj.clear();
    m_artsPos.clear();
}

// The pointer refers into m_stageArts, so it must not be kept across a call that adds layouts.
const ArtStruct* StageArts::GetStageArt(const std::string& artName) const {
    for (const ArtStruct& a : m_stageArts)
        if (a.m_artName == artName) return &a;
    return nullptr;
}

// Returns the art placed by this call, in layout order. The result can be shorter than m_artInfos,
// since a bad entry is skipped without stopping the rest, so positions in it need not match layout
// indices.
std::vector<ParalaxEffect*> StageArts::PlaceLevelArts(const ArtStruct& layout, float endPosX, float endPosZ,
                                                     const ChunkInfo* chunk, bool disableArt) {
    std::vector<ParalaxEffect*> placed;
    EnvironmentArtManager* manager = GameStateManager::EnvironmentArtManager();
    if (!manager) {
        Log::Error("StageArts: no EnvironmentArtManager; " + LayoutFile(layout) + " is not placed");
        return placed;
    }
    const std::string file = LayoutFile(layout);

    const Background* background = nullptr;
    for (const Background& b : manager->GetBackgrounds())
        if (b.m_backgroundName == layout.m_infiniteBackground) {
            background = &b;
            break;
        }
    if (background) {
        if (GameObject* container = m_infiniteBackgroundContainer.Get())
            if (SpriteRenderer* sr = container->GetComponent<SpriteRenderer>()) sr->sprite = background->m_backgroundSprite;
    } else if (!layout.m_infiniteBackground.empty()) {
        Log::Error(file + ": /m_infiniteBackground: background \"" + layout.m_infiniteBackground +
                   "\" is not configured");
    }

    const bool endless = WorldEndlessLink::Current().IsEndlessMode();
    Engine& engine = Engine::Current();
    for (size_t i = 0; i < layout.m_artInfos.size(); ++i) {
        const ArtInfo& info = layout.m_artInfos[i];
        const std::string where = file + ": /m_artInfos/" + std::to_string(i);
        ENVIRONMENT_LAYER layer = manager->GetEnvironmentLayerEnum(info.m_layer);
        if (layer == ENVIRONMENT_LAYER::NONE) {
            Log::Error(where + "/m_layer: \"" + info.m_layer + "\" is not a configured layer; art skipped");
            continue;
        }
        GameObject* art = engine.Instantiate(manager->m_artTemplate);
        if (!art) continue;
        art->SetName(info.m_artName + " (" + std::to_string(i) + ")");

        SpriteRenderer* sprite = art->GetComponent<SpriteRenderer>();
        if (sprite) {
            if (manager->HasArtSprite(info.m_artName)) {
                sprite->sprite = info.m_artName;
            } else {
                Log::Error(where + "/m_artName: sprite \"" + info.m_artName + "\" is in no art atlas");
                // The object is still placed, but without a sprite, so the template's own sprite
                // does not appear in its stead.
                sprite->sprite.clear();
            }
            const Color& c = info.m_color;
            // A colour whose four components are all practically zero counts as not given and
            // leaves the template's colour. Opaque black (0, 0, 0, 1) sums to 1 and is applied.
            if (c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a >= 1e-10f) sprite->color = c;
        }

        // The parent comes first because the local scale is relative to it; the position set below
        // is the final one.
        SetArtObjParent(art->transform(), layer);
        art->transform().SetLocalScale(info.m_scale);
        // The 90 degree tilt about x lays the sprite in the x-z plane. The layout's z rotation
        // therefore turns it about y with the sign reversed: 30 becomes -30.
        art->transform().SetEulerAngles(Vector3(90.f, -info.m_rotation.z, info.m_rotation.y));
        const float depth = manager->GetEnvironmentLayerPos(layer) + info.m_layeringOffset;
        // Layout y runs along world z, and depth goes down y. Layer depth 5, offset 0.5, layout
        // position (2, 3) and end offsets (0, 100) give (2, -5.5, 103).
        art->transform().SetPosition(Vector3(info.m_position.x + endPosX, -depth, info.m_position.y + endPosZ));

        ParalaxEffect* parallax = art->GetComponent<ParalaxEffect>();
        if (!parallax) {
            Log::Error("StageArts: the art template has no ParalaxEffect; " + art->Name() + " is not tracked");
            continue;
        }
        parallax->SetEnabled(true);
        parallax->m_artInfo = info;
        // Needs the final position and the layer in place, because Init records the one as the
        // parallax start and looks up the other. In endless mode the second argument of Init makes
        // it leave the factor for the ramp.
        parallax->SetLayer(layer);
        parallax->Init(false, endless);
        if (chunk) {
            parallax->m_chunkName = chunk->name;
            parallax->m_checkParalaxChunk = false;
            parallax->m_chunkIndex = chunk->index;
        }
        // Both lists grow together, so an index in one names the same art in the other.
        m_artsObj.push_back(parallax);
        m_artsPos.push_back(art->transform().Position());
        // Set at placement because WindEffectController::Start reads the flag once to choose the
        // material.
        if (WindEffectController* wind = art->GetComponent<WindEffectController>())
            wind->m_isAffectedByWind = info.m_isAffectedByWind;
        if (disableArt) art->SetActive(false);
        placed.push_back(parallax);
    }
    return placed;
}

void StageArts::SetArtObjParent(Transform& art, ENVIRONMENT_LAYER layer) {
    // Layer value 1 uses entry 0. A value outside the list and an unset entry both end in the
    // error below.
    const int slot = static_cast<int>(layer) - 1;
    GameObject* container = slot >= 0 && slot < static_cast<int>(m_backgroundsContainer.size())
                                ? m_backgroundsContainer[static_cast<size_t>(slot)].Get()
                                : nullptr;
    if (!container) {
        Log::Error(std::string("StageArts: no container for layer ") + EnvironmentLayerName(layer) + "; " +
                   art.gameObject().Name() + " stays at the scene root");
        return;
    }
    art.SetParent(&container->transform(), false);
}

// Dereferences each pointer unchecked, so callers must drop null handles first, as the sweeps do.
void StageArts::SetArtsActive(const std::vector<ParalaxEffect*>& arts, bool active) {
    for (ParalaxEffect* p : arts) p->gameObject().SetActive(active);
}

// The delayed sweep is queued before the camera check, so it runs even when nothing can be
// switched on now. Distance is judged by the computed parallax position, but being ahead by the
// actual transform. With the camera at z 100 and a limit of 30, art computed at 120 and standing
// at 110 is switched on; standing at 95 it is not.
void StageArts::EnableCloseArts() {
    Engine::Current().Routines().Start(this, SweepPassedArtsLater(this));
    float camZ = 0.f;
    if (!CameraZ(camZ)) return;
    std::vector<ParalaxEffect*> selected;
    for (const Ref<ParalaxEffect>& ref : m_artsObj) {
        ParalaxEffect* p = ref.Get();
        if (!p) continue;
        float pz = p->GetParalaxPos().z;
        if (std::fabs(pz - camZ) <= m_minDistBetweenCamAndVisibleArts && p->transform().Position().z >= camZ)
            selected.push_back(p);
    }
    SetArtsActive(selected, true);
}

void StageArts::EnableEndlessCloseArts() {
    float camZ = 0.f;
    if (!CameraZ(camZ)) return;
    const int chunk = WorldEndlessLink::Current().CurrentChunkIndex();
    std::vector<ParalaxEffect*> selected;
    for (const Ref<ParalaxEffect>& ref : m_artsObj) {
        ParalaxEffect* p = ref.Get();
        if (!p) continue;
        float pz = p->GetParalaxPos().z;
        // Art of other chunks is left as it is here; DisableEndlessFarArts switches it off.
        if (std::fabs(pz - camZ) <= m_minDistBetweenCamAndVisibleArts && p->transform().Position().z >= camZ &&
            p->m_chunkIndex == chunk)
            selected.push_back(p);
    }
    SetArtsActive(selected, true);
}

void StageArts::DisableFarArts() {
    EnvironmentArtManager* manager = GameStateManager::EnvironmentArtManager();
    float camZ = 0.f;
    if (!manager || !CameraZ(camZ)) return;
    std::vector<ParalaxEffect*> selected;
    for (const Ref<ParalaxEffect>& ref : m_artsObj)
        if (ParalaxEffect* p = ref.Get())
            if (p->GetParalaxPos().z > camZ + manager->m_minDistBetweenCamAndVisibleArts) selected.push_back(p);
    SetArtsActive(selected, false);
}

void StageArts::DisableEndlessFarArts() {
    EnvironmentArtManager* manager = GameStateManager::EnvironmentArtManager();
    float camZ = 0.f;
    if (!manager || !CameraZ(camZ)) return;
    const int chunk = WorldEndlessLink::Current().CurrentChunkIndex();
    // Either reason is enough: art of another chunk goes off even when it is right beside the
    // camera.
    std::vector<ParalaxEffect*> selected;
    for (const Ref<ParalaxEffect>& ref : m_artsObj)
        if (ParalaxEffect* p = ref.Get())
            if (p->GetParalaxPos().z > camZ + manager->m_minDistBetweenCamAndVisibleArts || p->m_chunkIndex != chunk)
                selected.push_back(p);
    SetArtsActive(selected, false);
}

void StageArts::DisablePassedArts() {
    EnvironmentArtManager* manager = GameStateManager::EnvironmentArtManager();
    float camZ = 0.f;
    if (!manager || !CameraZ(camZ)) return;
    std::vector<ParalaxEffect*> selected;
    for (const Ref<ParalaxEffect>& ref : m_artsObj)
        if (ParalaxEffect* p = ref.Get())
            if (std::fabs(p->GetParalaxPos().z - camZ) > manager->m_distanceToDeactivatePassedArt &&
                p->transform().Position().z < camZ)
                selected.push_back(p);
    SetArtsActive(selected, false);
}

void StageArts::ResetArts() {
    Engine& engine = Engine::Current();
    for (const Ref<GameObject>& ref : m_backgroundsContainer) {
        GameObject* container = ref.Get();
        if (!container) continue;
        // Iterates over a local copy, so destroying a child cannot disturb the loop. Working by
        // container also removes children that PlaceLevelArts did not create.
        std::vector<Transform*> children = container->transform().Children();
        for (Transform* child : children) engine.Destroy(&child->gameObject());
    }
}

void StageArts::SetArtStartZPos() {
    float z = 0.f;
    // Without a camera the previous start value is kept.
    if (CameraZ(z)) m_artStartZPos = z;
}

// Camera z 50, artPos 10 and a stage gap of 5 give 65. Without a camera the sum starts from 0.
float StageArts::GetArtZPosition(float artPos) const {
    float z = 0.f;
    CameraZ(z);
    return z + artPos + WorldPlayLink::Current().DistanceBetweenStages();
}

// Compares z alone: points at z 3 and z 10 are 7 apart, whatever their x and y.
float StageArts::Vector2DArtDistance(Vector3 a, Vector3 b) const { return std::fabs(a.z - b.z); }

}  // namespace gecko
