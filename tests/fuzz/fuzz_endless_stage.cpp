// One endless stage configuration (EndlessMode/Stages/*.json): bands, shapes, chunk folder.
#include "FuzzSupport.h"
#include "endless/EndlessModeStageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    EndlessStageSO stage = fuzz::ReadAndRoundTrip<EndlessStageSO>(fuzz::Text(data, size), "EndlessMode/Stages/Fuzz.json");
    fuzz::KeepSafeValuesOnce(stage);
    // Each condition is negated as a whole so that a NaN score, probability or maximum fails as
    // well.
    for (const EndlessStageDifficulty& b : stage.m_difficulties)
        if (!(b.m_minMaxScore.x <= b.m_minMaxScore.y) || !(b.m_collectibleProbability >= 0.f && b.m_collectibleProbability <= 100.f) ||
            !(b.m_maxCollectibles >= 0.f))
            fuzz::Fail("a band kept that cannot be played", b.m_difficulty);
    EndlessModeStageManager m;
    // Three fixed nodes give the manager something to choose from, leaving the stage as the only
    // fuzzed part.
    m.m_nodeSelectionList = NodeSelectionList{{NodeSelection{"A", 1, 0, 1, 1.f, 2.f, 1}, NodeSelection{"B", 2, 0, 1, 1.f, 2.f, 1},
                                               NodeSelection{"C", 3, 0, 1, 1.f, 2.f, 2}}};
    // The stage must be in the list before it is selected by its type on the next line.
    m.m_endlessStages.push_back(stage);
    m.SelectEndlessStage(stage.m_stageType);
    for (int shape = 1; shape <= EndlessModeStageManager::NUMBER_OF_SHAPES; ++shape) {
        // Each starting shape from 1 to NUMBER_OF_SHAPES must lead to a shape in that same range;
        // 0 would fail.
        int next = m.GetRandomShape(shape, 0);
        if (next < 1 || next > EndlessModeStageManager::NUMBER_OF_SHAPES) fuzz::Fail("shape out of range", std::to_string(next));
    }
    m.GetStageNodes();
    return 0;
}
