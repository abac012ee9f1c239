#pragma once

#include <string>
#include <vector>

#include "foundation/GameEventsFwd.h"
#include "foundation/PersistentMember.h"
#include "platform/core/Asset.h"
#include "platform/core/Format.h"

namespace gecko {

struct EndlessModeScore {
    int m_stage = 0;     // ENDLESS_MODE_STAGES value
    int m_maxScore = 0;  // countdown start for that stage

    template <class V>
    void Reflect(V& v) {
        v.Field("m_stage", m_stage);
        v.Field("m_maxScore", m_maxScore);
    }
};

// Endless score of the run and the countdown settings.
class EndlessModeScoreManager : public Asset {
public:
    static constexpr const char* kTypeName = "EndlessModeScoreManager";
    static constexpr const char* ENDLESS_MODE_SCORE_KEY = "ENDLESS_MODE_SCORE";

    float m_scoreReductionRate = 1.f;  // seconds between countdown steps
    std::vector<EndlessModeScore> m_endlessModeScores;
    StringEvent* m_onEndlessModeScoreUpdated = nullptr;
    PersistentInt m_endlessModeScore{ENDLESS_MODE_SCORE_KEY, 0};

    // Only the settings are reflected; the score is kept apart under its own key.
    template <class V>
    void Reflect(V& v) {
        v.Field("m_scoreReductionRate", m_scoreReductionRate);
        v.Field("m_endlessModeScores", m_endlessModeScores);
    }

    // The countdown start when a row gives none the game can use.
    static constexpr int DEFAULT_MAX_SCORE = 10;

    // Replaces values that would break a run by safe ones; each replacement as "<pointer>: <why>".
    std::vector<std::string> KeepSafeValues() {
        std::vector<std::string> out;
        for (size_t i = 0; i < m_endlessModeScores.size(); ++i) {
            int& v = m_endlessModeScores[i].m_maxScore;
            if (v > 0) continue;
            out.push_back("/m_endlessModeScores/" + std::to_string(i) + "/m_maxScore: countdown start " + std::to_string(v) +
                          " is not above 0 (every landing would score nothing); using " + std::to_string(DEFAULT_MAX_SCORE));
            v = DEFAULT_MAX_SCORE;
        }
        // A stage without a row would score nothing either.
        for (int stage = 1; stage <= 4; ++stage) {
            bool found = false;
            for (const auto& row : m_endlessModeScores) found = found || row.m_stage == stage;
            if (found) continue;
            out.push_back("/m_endlessModeScores: no row for stage " + std::to_string(stage) +
                          " (every landing would score nothing); using " + std::to_string(DEFAULT_MAX_SCORE));
            m_endlessModeScores.push_back({stage, DEFAULT_MAX_SCORE});
        }
        if (!(m_scoreReductionRate > 0.f && m_scoreReductionRate <= 3600.f)) {
            out.push_back("/m_scoreReductionRate: " + FormatFloatShortest(m_scoreReductionRate) +
                          " seconds between countdown steps is not above 0 and at most 3600; using 1");
            m_scoreReductionRate = 1.f;
        }
        return out;
    }

    void Init();
    void AddScore(int value);
    void ResetScore() { m_endlessModeScore.Set(0); }
    int GetScore() { return m_endlessModeScore.Get(); }
    int GetMaxScore(int stage) const {
        for (const auto& s : m_endlessModeScores)
            if (s.m_stage == stage) return s.m_maxScore;
        return 0;
    }
};

}  // namespace gecko
