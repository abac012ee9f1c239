/*
 * Builds the endless part of the state dump as JSON, from the managers in the registry and from
 * the generator and pickups found in the engine. A manager may be absent, and its fields then
 * become zero or false, so the same top-level keys are written whether or not a run is going. The
 * ordered JSON type keeps the keys in the order they are set here.
 */
#include "app/EndlessState.h"

#include "endless/CollectibleController.h"
#include "endless/EndlessModeController.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/GameObject.h"
#include "story/NodeController.h"

namespace gecko {

nlohmann::ordered_json EndlessState(Engine& engine) {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    EndlessModeScoreManager* sm = GameStateManager::EndlessModeScoreManager();
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    nlohmann::ordered_json o;
    o["enabled"] = esm && esm->m_isEndlessModeEnabled;
    o["stage"] = esm ? esm->GetCurrentStage() : 0;
    o["distance"] = em ? em->GetDistance() : 0;
    o["perfectDistance"] = em ? em->GetPerfectDistance() : 0;
    o["score"] = sm ? sm->GetScore() : 0;
    nlohmann::ordered_json stages = nlohmann::ordered_json::array();
    // Stages count from 1 and the bound is inclusive, so the array has kStageCount entries, with
    // stage 1 at position 0.
    for (int s = 1; s <= EndlessModeManager::kStageCount; ++s) {
        stages.push_back({{"stage", s},
                          {"unlocked", em && em->IsEndlessModeStageUnlocked(s)},
                          {"bestDistance", em ? em->GetStageBestDistance(s) : 0},
                          {"lastDistance", em ? em->GetStageLastDistance(s) : 0}});
    }
    o["stages"] = stages;
    o["pickupsActive"] = engine.FindObjectsOfType<CollectibleController>().size();
    EndlessModeController* gen = engine.FindObjectOfType<EndlessModeController>(true);
    // Starts as null and becomes an object only when a generator is found, so the "generator" key
    // is written either way and a reader can tell no generator from one whose figures are zero.
    nlohmann::ordered_json g = nullptr;
    if (gen) {
        g = nlohmann::ordered_json::object();
        g["nodeCount"] = gen->m_currentScore;
        g["complexity"] = gen->m_currentComplextity;
        g["chunksLoaded"] = gen->ChunksLoaded();
        g["chunksReused"] = gen->ChunksReused();
        g["chunkAdvances"] = gen->ChunkAdvances();
        g["pooledInUse"] = gen->PooledObjectsInUse();
        g["pooledIdle"] = gen->PooledObjectsIdle();
        g["nodeObjects"] = engine.FindObjectsOfType<NodeController>(true).size();
    }
    o["generator"] = g;
    return o;
}

}  // namespace gecko
