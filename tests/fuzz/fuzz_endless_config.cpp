// The endless pacing and pickups (Config/EndlessModeStageManager.json).
#include "FuzzSupport.h"
#include "endless/EndlessModeStageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    EndlessModeStageManager m =
        fuzz::ReadAndRoundTrip<EndlessModeStageManager>(fuzz::Text(data, size), "Config/EndlessModeStageManager.json");
    fuzz::KeepSafeValuesOnce(m);
    // Checked after the safe-value pass: the input may hold a 0 here, but the record must not keep
    // it.
    if (m.m_maxNodeCount < 1 || m.m_setSize < 1 || m.m_shapeThreshold < 1) fuzz::Fail("pacing kept at 0 or below", "");
    // A fixed node meets the fuzzed pacing; both results are dropped, as the calls only have to
    // return.
    m.GetNodeSpeedMultiplier(NodeSelection{"A", 1, 0, 1, 1.f, 2.f, 1}, 1000, 0.f);
    m.GetRandomCollectible();
    return 0;
}
