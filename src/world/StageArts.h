#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "world/ArtStruct.h"
#include "world/EnvironmentArtManager.h"
#include "world/ParalaxEffect.h"

namespace gecko {

class Behaviour;
class GameObject;
class Transform;

// The art of the stages, a component beside the stage loader: reads the art
// layouts, places a layout's art objects on their depth layers and switches
// them on and off as the camera travels. It runs its own delayed sweeps.
class StageArts : public Cloneable<StageArts> {
public:
    static constexpr float PASSED_ARTS_DELAY = 3.0f;  // seconds from switching art on to the passed-art sweep

    std::string ART_PATH = "LevelArts\\";
    std::vector<ArtStruct> m_stageArts;            // every loaded layout
    std::vector<Vector3> m_artsPos;                // world position of each placed art at placement
    std::vector<Ref<ParalaxEffect>> m_artsObj;     // every placed art object, in placement order
    Ref<GameObject> m_infiniteBackgroundContainer; // shows the layout's endless background sprite
    std::vector<Ref<GameObject>> m_backgroundsContainer;  // entry i - 1 is the parent of layer i
    float m_artStartZPos = 0.f;                    // camera z when the current stage's art started
    float m_minDistBetweenCamAndVisibleArts = 0.f; // near activation distance (copied from the manager at start)

    // Reads every layout of ART_PATH, in listing order; an unreadable one is kept as an empty layout.
    void InitStageArts();
    void InitListOfArts();
    // First loaded layout whose m_artName equals the name, or null.
    const ArtStruct* GetStageArt(const std::string& artName) const;

    // Places a layout's art offset by (endPosX, endPosZ); story stages pass no chunk.
    void LoadLevelArts(const ArtStruct& layout, float endPosX, float endPosZ, std::nullptr_t, bool disableArt) {
        PlaceLevelArts(layout, endPosX, endPosZ, nullptr, disableArt);
    }
    // Endless chunks: any record with m_chunkName, m_chunkIndex and a list m_arts of
    // ParalaxEffect handles (EndlessModeChunk). The chunk gets a new list of its art.
    template <class Chunk>
    void LoadLevelArts(const ArtStruct& layout, float endPosX, float endPosZ, Chunk* chunk, bool disableArt) {
        if (!chunk) {
            PlaceLevelArts(layout, endPosX, endPosZ, nullptr, disableArt);
            return;
        }
        ChunkInfo info{chunk->m_chunkName, chunk->m_chunkIndex};
        chunk->m_arts = {};
        for (ParalaxEffect* art : PlaceLevelArts(layout, endPosX, endPosZ, &info, disableArt))
            chunk->m_arts.push_back(art);
    }

    void EnableCloseArts();
    void EnableEndlessCloseArts();
    void DisableFarArts();
    void DisableEndlessFarArts();
    void DisablePassedArts();
    // Destroys every child of every layer container.
    void ResetArts();
    void SetArtObjParent(Transform& art, ENVIRONMENT_LAYER layer);
    void SetArtStartZPos();
    float GetArtZPosition(float artPos) const;
    float Vector2DArtDistance(Vector3 a, Vector3 b) const;

    const char* TypeName() const override { return "StageArts"; }

private:
    struct ChunkInfo {
        std::string name;
        int index = 0;
    };
    std::vector<ParalaxEffect*> PlaceLevelArts(const ArtStruct& layout, float endPosX, float endPosZ,
                                               const ChunkInfo* chunk, bool disableArt);
    void SetArtsActive(const std::vector<ParalaxEffect*>& arts, bool active);
};

}  // namespace gecko
