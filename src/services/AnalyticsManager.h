#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"

namespace gecko {

// Analytics events of the game. No analytics client exists in this build:
// the Trigger operations build the event and keep it in m_unsentEvents (they
// report nothing as sent); LogMatchEvent is the in-memory arrival log.
class AnalyticsManager : public Asset {
public:
    static constexpr const char* kTypeName = "AnalyticsManager";
    static constexpr const char* MATCH_EVENT_GAME_MODE = "story";
    static constexpr const char* MATCH_EVENT_STAGE = "stage";
    static constexpr const char* CTA_EVENT_STARTUP_SCREEN = "startup";
    static constexpr const char* CTA_EVENT_RESULT_SCREEN = "results_screen";

    struct Event {
        std::string kind;  // "MATCH", "VIRTUAL_CURRENCY_PURCHASE", ...
        std::vector<std::pair<std::string, std::string>> parameters;
    };

    std::string m_matchEventLog;
    std::string m_walletPostMatch;
    std::vector<Event> m_unsentEvents;

    void LogMatchEvent(const std::string& _endReason, const std::string& _gameTier, const std::string& _gameLevel,
                       const std::string& _nodeId);
    void TriggerMatchEvent(const std::string& _endReason, const std::string& _gameTier, const std::string& _gameLevel,
                           const std::string& _nodeId);
    void TriggerEndlessMatchEvent(const std::string& _score, const std::string& _gameTier, const std::string& _distance,
                                  const std::string& _walletPostMatch);
    void TriggerVirtualCurrencyPurchaseEvent(double _amountSpent, const std::string& _productFamily,
                                             const std::string& _productID);
    void TriggerInitEvent();
    // A tutorial step shown; blanks in the description become "_".
    void TriggerFTUEEvent(const std::string& _ftueVersion, int _ftueStep, const std::string& _ftueStepDescription);
    std::string GetCurrentStage(int _stageIndex) const { return MATCH_EVENT_STAGE + std::to_string(_stageIndex); }
    std::string GetResultScreen() const { return CTA_EVENT_RESULT_SCREEN; }
    std::string GetStartupScreen() const { return CTA_EVENT_STARTUP_SCREEN; }
    const std::string& GetWalletPostMatch() const { return m_walletPostMatch; }

    // Unsent events of one kind (tests, the state dump).
    int CountEvents(const std::string& kind) const;
    const Event* LastEvent(const std::string& kind) const;
};

}  // namespace gecko
