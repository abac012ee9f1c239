// Stage files (data/Stages): the record reader and the enemy kind lookups the game makes on them.
#include "FuzzSupport.h"
#include "story/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    Stage s = fuzz::ReadAndRoundTrip<Stage>(fuzz::Text(data, size), "Stages/Fuzz.json");
    for (const Node& n : s.m_nodes) {
        CollectibleFromInt(n.m_collectible);
        for (const auto& k : n.m_enemyTypes) ParseEnemyType(k.m_enemyType);
    }
    return 0;
}
