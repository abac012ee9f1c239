#include "app/GameplayAssets.h"

#include "app/SkinContentCheck.h"

#include <vector>

#include "app/GeckoMaterials.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeScoreManager.h"
#include "engagement/TutoPopupManager.h"
#include "foundation/GameEvents.h"
#include "foundation/GameStateManager.h"
#include "hazards/CollectiblesManager.h"
#include "hazards/EnemiesManager.h"
#include "platform/core/Log.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "progression/UpgradeManager.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/NodeTemplates.h"

namespace gecko {

void WireGameplayAssets(AssetDatabase& db, GameStateManager& g) {
    LoadGeckoMaterials();  // the skins' looks and the hit flash, from Config/GeckoMaterials.json
    if (LevelsManager* lm = g.m_levelsManager) {
        if (!lm->m_emptyNodeTemplate) lm->m_emptyNodeTemplate = MakeEmptyNodeTemplate();
        if (!lm->m_pathTemplate) lm->m_pathTemplate = MakePathTemplate();
    }
    if (EnemiesManager* em = g.m_enemiesManager) {
        if (em->m_enemyLooks.empty()) em->m_enemyLooks = EnemiesManager::DefaultLooks();
        em->BuildTable("Config/EnemiesManager.json");
    }
    if (CollectiblesManager* cm = g.m_collectiblesManager) {
        if (cm->m_collectibles.empty()) cm->m_collectibles = CollectiblesManager::DefaultCollectibles();
        cm->BuildTemplates();
        for (COLLECTIBLE_TYPE t : {COLLECTIBLE_TYPE::ANT, COLLECTIBLE_TYPE::TERMITE, COLLECTIBLE_TYPE::CRICKET}) {
            const CollectibleSO* c = cm->Find(t);
            if (!c || c->m_templateVariants.empty())
                Log::Error("Config/CollectiblesManager.json: bug kind " + std::to_string(static_cast<int>(t)) +
                           " has no entry with a sprite variant; nodes with it show no bug");
        }
    }
    if (EconomyManager* e = g.m_economyManager) {
        e->m_onEconomyChanged = &db.Create<FloatEvent>("OnEconomyChanged");
        e->m_str_onEconomyChanged = &db.Create<StringEvent>("OnEconomyChangedText");
        e->m_onTotalEconomyIncreased = &db.Create<FloatEvent>("OnTotalEconomyIncreased");
        e->m_str_onTotalEconomyIncreased = &db.Create<StringEvent>("OnTotalEconomyIncreasedText");
    }
    if (UpgradeManager* u = g.m_upgradeManager) {
        u->m_onPowerChargeUpdated = &db.Create<StringEvent>("OnPowerChargeUpdated");
        u->m_onRemainingLifeUpdated = &db.Create<StringEvent>("OnRemainingLifeUpdated");
        u->m_onLifeDecreased = &db.Create<GameEvent>("OnLifeDecreased");
    }
    if (SkinsManager* s = g.m_skinsManager)
        if (s->m_skinsSO.empty()) {
            Log::Error(std::string("Config/SkinsManager.json: /m_skinsSO: ") + kEmptySkinList + "; the gecko wears a plain default skin");
            s->m_skinsSO.push_back(SkinSO{});
        }
    if (EndlessModeManager* em = g.m_endlessModeManager) {
        em->m_onEndlessModeStageUnlocked = &db.Create<StringEvent>("OnEndlessModeStageUnlocked");
        em->m_onDistanceUpdated = &db.Create<IntEvent>("OnDistanceUpdated");
        em->m_onCountdownUpdated = &db.Create<IntEvent>("OnCountdownUpdated");
        em->m_onScoreStarReachScoreBox = &db.Create<GameEvent>("OnScoreStarReachScoreBox");
        em->m_onEndlessModeUnlocked = &db.Create<GameEvent>("OnEndlessModeUnlocked");
    }
    if (EndlessModeScoreManager* sm = g.m_endlessModeScoreManager)
        sm->m_onEndlessModeScoreUpdated = &db.Create<StringEvent>("OnEndlessModeScoreUpdated");
    if (TutoPopupManager* t = g.m_TutoPopupManager) {
        t->m_onDisplayTutoPopup = &db.Create<GameEvent>("OnDisplayTutoPopup");
        t->m_onFTUECompleted = &db.Create<GameEvent>("OnFTUECompleted");
    }
}

}  // namespace gecko
