// The endless complexity table (EndlessMode/Complexity.json) as the generator reads it.
#include "FuzzSupport.h"
#include "endless/EndlessModeStageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    EndlessModeStageManager m;
    m.m_nodeComplexity = fuzz::ReadAndRoundTrip<EndlessModeComplexity>(fuzz::Text(data, size), "EndlessMode/Complexity.json");
    m.m_nodeComplexity->Problems();
    // Rows count stages one higher than the type asked for: type 2 may give row 3, or a row marked
    // 0, which is accepted for any type. No row at all is also fine.
    for (int type = -1; type <= 4; ++type)
        if (const Complexity* row = m.m_nodeComplexity->RowFor(type))
            if (row->m_stageIndex != type + 1 && row->m_stageIndex != 0) fuzz::Fail("a row of another stage", std::to_string(type));
    for (int stage = -1; stage <= 4; ++stage) {
        m.m_currentStageIndex = stage;
        // Results are dropped; negative stages and indexes must simply return.
        for (int c = -1; c < 8; ++c) m.GetMaxComplexity(c);
    }
    return 0;
}
