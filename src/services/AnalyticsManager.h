#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/PersistentMember.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/core/Asset.h"
#include "platform/core/Routine.h"

namespace gecko {

class AnalyticsService;
class AttributionService;
class EventPipeline;

enum class ANALYTICS_EVENTS_TYPE {
    GLOBAL = 0,
    INIT = 1,
    CLIENT_INIT = 2,
    SESSION = 3,
    VIRTUAL_CURRENCY_PURCHASE = 4,
    MATCH = 5,
    FTUE = 6,
    CTA_DONATION = 7,
    RATING = 8,
};

enum class MATCH_MODE { STORY = 0, ENDLESS = 1 };

// "MATCH", "CTA_DONATION", ...
const char* ToString(ANALYTICS_EVENTS_TYPE kind);

// The event name of one kind (authored in Config/AnalyticsManager.json).
struct AnalyticsEvent {
    std::string m_label;  // for the designer, not sent
    ANALYTICS_EVENTS_TYPE m_analyticsEventType = ANALYTICS_EVENTS_TYPE::GLOBAL;
    std::string m_eventName;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_label", m_label);
        v.Field("m_analyticsEventType", m_analyticsEventType);
        v.Field("m_eventName", m_eventName);
    }
};

// The geolocation reply; other keys are ignored.
struct CountryInfo {
    std::string country;

    template <class V>
    void Reflect(V& v) {
        v.Field("country", country);
    }
};

// The one place where analytics events are composed: the other subsystems call a Trigger
// operation with plain values, and this adds the event name, fixed values and device facts, then
// logs the event with the analytics service and, for the kinds that go there, the attribution one.
class AnalyticsManager : public Asset {
public:
    static constexpr const char* kTypeName = "AnalyticsManager";
    static constexpr const char* MATCH_EVENT_GAME_MODE = "story";
    static constexpr const char* MATCH_EVENT_STAGE = "stage";
    static constexpr const char* CTA_EVENT_STARTUP_SCREEN = "startup";
    static constexpr const char* CTA_EVENT_RESULT_SCREEN = "results_screen";
    // The settings switch "Share anonymous statistics" (on unless the player turned it off).
    static constexpr const char* SHARE_STATISTICS_KEY = "SHARE_ANONYMOUS_STATISTICS";

    // --- designer values
    // Built in so a content folder without Config/AnalyticsManager.json still names every kind.
    std::vector<AnalyticsEvent> m_analyticsEvents = DefaultEventNames();
    std::string m_analyticsSdkVersion = "gecko-events 1.0";
    std::string m_geolocationAddress;  // the country look-up's address ("/json" is asked of it); empty: none
    std::string m_collectorAddress;    // the event collector's base address; --analytics-url wins; empty: none
    std::string m_appKey;              // sent with every batch to the collector

    static std::vector<AnalyticsEvent> DefaultEventNames();

    template <class V>
    void Reflect(V& v) {
        v.Field("m_analyticsEvents", m_analyticsEvents);
        v.Field("m_analyticsSdkVersion", m_analyticsSdkVersion);
        v.Field("m_geolocationAddress", m_geolocationAddress);
        v.Field("m_collectorAddress", m_collectorAddress);
        v.Field("m_appKey", m_appKey);
    }

    // --- state of this launch
    CountryInfo m_countryInfo;
    std::string m_countryCode;
    bool m_isAnalyticsServiceInit = false;
    std::string m_matchEventLog;
    std::string m_uniqueReviewIdentifier;
    std::string m_uniqueRatingIdentifier;
    std::string m_walletPostMatch;

    // An event as it was handed to a service, kept for tests and the state dump.
    struct Event {
        std::string kind;  // "MATCH", "VIRTUAL_CURRENCY_PURCHASE", ...
        std::string name;
        bool attribution = false;
        std::vector<EventParameter> parameters;
        // The value of a parameter as text; "" when absent.
        std::string Value(const std::string& parameter) const;
    };
    static constexpr size_t kMaxKeptEvents = 512;
    std::vector<Event> m_loggedEvents;  // newest last, at most kMaxKeptEvents

    // The services events go to (the game's own sinks); none in tests that only read m_loggedEvents.
    void SetServices(AnalyticsService* analytics, AttributionService* attribution, EventPipeline* pipeline = nullptr);
    AnalyticsService* Service() const { return m_analytics; }

    // --- Trigger operations: send nothing when the network is not reachable
    void TriggerGlobalEvent(const std::string& _eventID, int _timestamp, const std::string& _activityDate,
                            int _activityHour, const std::string& _sessionID, int _sessionNumber,
                            const std::string& _userID, const std::string& _schemaVersion);
    void TriggerInitEvent();
    void TriggerClientInitEvent();
    void TriggerSessionEvent();
    void TriggerVirtualCurrencyPurchaseEvent(double _amountSpent, const std::string& _productFamily,
                                             const std::string& _productID);
    void TriggerMatchEvent(const std::string& _endReason, const std::string& _gameTier, const std::string& _gameLevel,
                           const std::string& _nodeId);
    void TriggerEndlessMatchEvent(const std::string& _score, const std::string& _gameTier, const std::string& _distance,
                                  const std::string& _walletPostMatch);
    void TriggerFTUEEvent(const std::string& _ftueVersion, int _ftueStep, const std::string& _ftueStepDescription);
    void TriggerCTAEvent(const std::string& _ctaID, const std::string& _ctaEvent, const std::string& _ctaLink,
                         const std::string& _ctaLocation);
    void TriggerFeedbackEvent(const std::string& _feedbackId, const std::string& _location,
                              const std::string& _eventName, const std::string& _eventType);
    void TriggerEquipedSkinEvent(const std::string& _skinName, const std::string& _size, const std::string& _speed,
                                 const std::string& _energyMultiplier, const std::string& _nodeSlowDown);

    // --- other operations
    void LogMatchEvent(const std::string& _endReason, const std::string& _gameTier, const std::string& _gameLevel,
                       const std::string& _nodeId);
    std::string GetCurrentStage(int _stageIndex) const { return MATCH_EVENT_STAGE + std::to_string(_stageIndex); }
    std::string GetResultScreen() const { return CTA_EVENT_RESULT_SCREEN; }
    std::string GetStartupScreen() const { return CTA_EVENT_STARTUP_SCREEN; }
    // The country look-up: a routine started on the setup behaviour, waiting across frames.
    Routine InitCountryCode();
    // The geolocation service's reply; an empty country when it names none.
    static CountryInfo ParseCountryReply(std::string_view _body);
    bool IsAnalyticsServiceInit() const { return m_isAnalyticsServiceInit; }
    void InitAnalyticsService(bool _isInit) { m_isAnalyticsServiceInit = _isInit; }
    void GenerateUniqueReviewIdentifier();
    void GenerateUniqueRatingIdentifier();
    const std::string& GetUniqueReviewIdentifier() const { return m_uniqueReviewIdentifier; }
    const std::string& GetUniqueRatingIdentifier() const { return m_uniqueRatingIdentifier; }
    void InitWalletPostMatch();
    const std::string& GetWalletPostMatch() const { return m_walletPostMatch; }

    // The address the country look-up asks: m_geolocationAddress, else the collector's; "" for none.
    std::string GeolocationUrl() const;
    void SetCollectorAddress(const std::string& address) { m_collectorOverride = address; }
    // --analytics-url, else the designer value.
    std::string CollectorAddress() const { return m_collectorOverride.empty() ? m_collectorAddress : m_collectorOverride; }

    // The settings switch: off stops the collector and the local log keeps nothing.
    bool IsSharingStatistics();
    void SetSharingStatistics(bool _share);

    // Events handed to the analytics service, of one kind (tests, the state dump).
    int CountEvents(const std::string& kind) const;
    const Event* LastEvent(const std::string& kind) const;

private:
    // Steps 1 to 4 of sending: reachability, the event name, the analytics log, the attribution copy.
    void Send(ANALYTICS_EVENTS_TYPE kind, std::vector<EventParameter> parameters, bool alsoAttribution,
              ANALYTICS_EVENTS_TYPE nameOf);
    void Send(ANALYTICS_EVENTS_TYPE kind, std::vector<EventParameter> parameters, bool alsoAttribution) {
        Send(kind, std::move(parameters), alsoAttribution, kind);
    }
    void Keep(Event e);
    double WalletCoin() const;

    AnalyticsService* m_analytics = nullptr;
    AttributionService* m_attribution = nullptr;
    EventPipeline* m_pipeline = nullptr;
    std::string m_collectorOverride;
    PersistentBool m_shareStatistics{SHARE_STATISTICS_KEY, true};
};

// "RATING_" + a new GUID + the local date and time "yyyyMMddHHmmss".
std::string UniqueIdentifier(const std::string& prefix);
// Every blank replaced by "_" ("Green Gecko" -> "Green_Gecko").
std::string ReplaceBlanks(std::string text);

}  // namespace gecko
