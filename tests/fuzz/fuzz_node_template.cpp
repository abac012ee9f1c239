// Node templates (data/Enemies): paths, enemies and their kinds.
#include "FuzzSupport.h"
#include "story/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    NodeStruct ns = fuzz::ReadAndRoundTrip<NodeStruct>(fuzz::Text(data, size), "Enemies/Fuzz.json");
    Node node;
    for (const EnemyInfo& e : ns.m_enemies) {
        // The results are dropped: both lookups just have to cope with whatever values the record
        // holds, here against a node left at its defaults.
        ResolveEnemyType(node, e);
        ParseEndOfPathInstruction(e.m_endPathInstruction);
    }
    return 0;
}
