// The endless node list (EndlessMode/NodeList.json) and the choices the generator makes from it.
#include "FuzzSupport.h"
#include "endless/EndlessModeStageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    NodeSelectionList list = fuzz::ReadAndRoundTrip<NodeSelectionList>(fuzz::Text(data, size), "EndlessMode/NodeList.json");
    fuzz::KeepSafeValuesOnce(list);
    // A 0 in either bound exempts the node: 3 to 0 passes, 3 to 2 fails.
    for (const NodeSelection& n : list.m_nodes)
        if (n.m_min != 0.f && n.m_max != 0.f && n.m_min > n.m_max) fuzz::Fail("a falling speed range kept", n.m_nodeID);
    EndlessModeStageManager m;
    m.m_nodeSelectionList = list;
    int family = 0;
    for (int c = 0; c < 3; ++c)
        for (int shape = 1; shape <= EndlessModeStageManager::NUMBER_OF_SHAPES; ++shape) {
            // Each node returned must carry the number that family holds after this call.
            std::vector<NodeSelection> f = m.GetFamily(c, shape, family);
            // Only a list without nodes may yield an empty family.
            if (!list.m_nodes.empty() && f.empty()) fuzz::Fail("no family from a node list with nodes", "");
            for (const NodeSelection& n : f) {
                if (n.m_family != family) fuzz::Fail("family list holds another family", n.m_nodeID);
                m.GetNodeSpeedMultiplier(n, 1000000, 0.5f);
            }
            // The family can be empty here when the list has no nodes, so the draw has to cope
            // with that.
            m.GetRandomNodeByFamily(f);
        }
    // Likewise called on an empty list.
    m.GetRandomNode();
    return 0;
}
