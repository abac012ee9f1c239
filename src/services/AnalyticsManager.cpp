#include "services/AnalyticsManager.h"

#include "foundation/GameStateManager.h"
#include "platform/core/Format.h"

namespace gecko {

void AnalyticsManager::LogMatchEvent(const std::string&, const std::string& _gameTier, const std::string& _gameLevel,
                                     const std::string& _nodeId) {
    m_matchEventLog += _gameLevel + "_" + _gameTier + "_" + _nodeId + " \n";
}

void AnalyticsManager::TriggerMatchEvent(const std::string& _endReason, const std::string& _gameTier,
                                         const std::string& _gameLevel, const std::string& _nodeId) {
    m_unsentEvents.push_back({"MATCH",
                              {{"end_reason", _endReason},
                               {"game_mode", MATCH_EVENT_GAME_MODE},
                               {"game_tier", _gameTier},
                               {"game_level", _gameLevel},
                               {"node_id", _nodeId}}});
}

void AnalyticsManager::TriggerEndlessMatchEvent(const std::string& _score, const std::string& _gameTier,
                                                const std::string& _distance, const std::string& _walletPostMatch) {
    m_unsentEvents.push_back({"MATCH",
                              {{"game_mode", "endless"},
                               {"score", _score},
                               {"game_tier", _gameTier},
                               {"distance", _distance},
                               {"wallet_post_match", _walletPostMatch}}});
}

void AnalyticsManager::TriggerVirtualCurrencyPurchaseEvent(double _amountSpent, const std::string& _productFamily,
                                                           const std::string& _productID) {
    m_unsentEvents.push_back({"VIRTUAL_CURRENCY_PURCHASE",
                              {{"amount_spent", FormatDoubleShortest(_amountSpent)},
                               {"product_family", _productFamily},
                               {"product_id", _productID}}});
}

void AnalyticsManager::TriggerInitEvent() {
    m_matchEventLog.clear();
    m_unsentEvents.push_back({"INIT", {}});
}

void AnalyticsManager::TriggerFTUEEvent(const std::string& _ftueVersion, int _ftueStep,
                                        const std::string& _ftueStepDescription) {
    std::string description = _ftueStepDescription;
    for (char& c : description)
        if (c == ' ') c = '_';
    m_unsentEvents.push_back({"FTUE",
                              {{"ftue_version", _ftueVersion},
                               {"ftue_step", std::to_string(_ftueStep)},
                               {"ftue_step_description", description}}});
}

int AnalyticsManager::CountEvents(const std::string& kind) const {
    int n = 0;
    for (const Event& e : m_unsentEvents) n += e.kind == kind;
    return n;
}

const AnalyticsManager::Event* AnalyticsManager::LastEvent(const std::string& kind) const {
    for (auto it = m_unsentEvents.rbegin(); it != m_unsentEvents.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

}  // namespace gecko
