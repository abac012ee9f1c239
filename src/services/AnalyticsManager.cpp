/*
 * Builds the game's analytics events and hands them to the analytics and attribution services.
 * Each Trigger method only lists parameters; Send decides whether the event goes out, finds its
 * configured name, calls the services and keeps a record in a bounded list. InitCountryCode is a
 * routine that looks up the country and then sends the two start-up events. CountEvents and
 * LastEvent read the kept records, not the services.
 */
#include "services/AnalyticsManager.h"

#include <ctime>
#include <memory>

#include <nlohmann/json.hpp>

#include "foundation/GameStateManager.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/analytics/EventPipeline.h"
#include "platform/analytics/HttpTransfer.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/resources/JsonRecord.h"
#include "progression/EconomyManager.h"

namespace gecko {

// The text is more than a label: Send passes it on as the event's kind, CountEvents and LastEvent
// compare against it, and DefaultEventNames derives the names from it. Changing a text changes all
// of these. A value outside the enum reads as GLOBAL.
const char* ToString(ANALYTICS_EVENTS_TYPE kind) {
    switch (kind) {
        case ANALYTICS_EVENTS_TYPE::GLOBAL: return "GLOBAL";
        case ANALYTICS_EVENTS_TYPE::INIT: return "INIT";
        case ANALYTICS_EVENTS_TYPE::CLIENT_INIT: return "CLIENT_INIT";
        case ANALYTICS_EVENTS_TYPE::SESSION: return "SESSION";
        case ANALYTICS_EVENTS_TYPE::VIRTUAL_CURRENCY_PURCHASE: return "VIRTUAL_CURRENCY_PURCHASE";
        case ANALYTICS_EVENTS_TYPE::MATCH: return "MATCH";
        case ANALYTICS_EVENTS_TYPE::FTUE: return "FTUE";
        case ANALYTICS_EVENTS_TYPE::CTA_DONATION: return "CTA_DONATION";
        case ANALYTICS_EVENTS_TYPE::RATING: return "RATING";
    }
    return "GLOBAL";
}

// Only the space character is replaced, so "Red Cap" becomes "Red_Cap" while tabs stay.
std::string ReplaceBlanks(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

// Joins the prefix, a new UUID and the local time without separators. The time takes 14 digits and
// an end mark, which fit the 16 bytes.
std::string UniqueIdentifier(const std::string& prefix) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    return prefix + NewUuid() + stamp;
}

std::vector<AnalyticsEvent> AnalyticsManager::DefaultEventNames() {
    std::vector<AnalyticsEvent> out;
    // Walks the enum by number from 0 to RATING, so the kinds must stay without gaps and RATING
    // must stay last. A kind added after it would get no default name, and Send would refuse it.
    for (int k = 0; k <= static_cast<int>(ANALYTICS_EVENTS_TYPE::RATING); ++k) {
        const auto kind = static_cast<ANALYTICS_EVENTS_TYPE>(k);
        std::string name = ToString(kind);
        // Lowers A to Z alone, whatever the locale: VIRTUAL_CURRENCY_PURCHASE gives
        // virtual_currency_purchase.
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        out.push_back({ToString(kind), kind, name});
    }
    return out;
}

// The first parameter of that name wins. A missing one gives an empty text, just like one whose
// value is empty.
std::string AnalyticsManager::Event::Value(const std::string& parameter) const {
    for (const EventParameter& p : parameters)
        if (p.name == parameter) return p.ValueText();
    return {};
}

// The pointers are stored without taking ownership, so the services must outlive their use here.
// Null is accepted for each: the methods test a pointer before calling through it.
void AnalyticsManager::SetServices(AnalyticsService* analytics, AttributionService* attribution,
                                   EventPipeline* pipeline) {
    m_analytics = analytics;
    m_attribution = attribution;
    m_pipeline = pipeline;
}

// Gives 0 while there is no economy manager, so events can be sent before it exists.
double AnalyticsManager::WalletCoin() const {
    const EconomyManager* e = GameStateManager::EconomyManager();
    return e ? e->Money() : 0.0;
}

// Drops the oldest record once the list is full. An event that also goes to attribution takes two
// places, so the list may hold fewer events than its limit.
void AnalyticsManager::Keep(Event e) {
    if (m_loggedEvents.size() >= kMaxKeptEvents) m_loggedEvents.erase(m_loggedEvents.begin());
    m_loggedEvents.push_back(std::move(e));
}

// Offline or with sharing off, the event is dropped silently: it is neither queued nor kept. kind
// is the text sent and recorded, while nameOf picks the configured name, so the two may differ.
void AnalyticsManager::Send(ANALYTICS_EVENTS_TYPE kind, std::vector<EventParameter> parameters, bool alsoAttribution,
                            ANALYTICS_EVENTS_TYPE nameOf) {
    if (!DeviceInfo::Current().NetworkReachable()) return;
    if (!IsSharingStatistics()) return;
    const AnalyticsEvent* entry = nullptr;
    // The first entry for the type wins if the table lists it twice.
    for (const AnalyticsEvent& e : m_analyticsEvents)
        if (e.m_analyticsEventType == nameOf) {
            entry = &e;
            break;
        }
    if (!entry) {
        Log::Error(std::string("No analytics event name is set for ") + ToString(nameOf) + "; the event is not sent");
        return;
    }
    const std::string kindText = ToString(kind);
    if (m_analytics) m_analytics->LogEvent(kindText, entry->m_eventName, parameters);
    // Attribution takes one flat list of names and values in turn, all as text: game_mode
    // "endless" and score "120" become "game_mode", "endless", "score", "120".
    if (alsoAttribution) {
        std::vector<std::string> keysAndValues;
        for (const EventParameter& p : parameters) {
            keysAndValues.push_back(p.name);
            keysAndValues.push_back(p.ValueText());
        }
        if (m_attribution) m_attribution->TrackEvent(kindText, entry->m_eventName, keysAndValues);
        // A second record, marked as attribution, holds the parameters as the text that service
        // was given. CountEvents and LastEvent skip marked records, so an event sent to both
        // services counts once. Both records are kept even when a service pointer is null.
        Event copy{kindText, entry->m_eventName, true, {}};
        for (size_t i = 0; i + 1 < keysAndValues.size(); i += 2)
            copy.parameters.push_back(EventParameter::String(keysAndValues[i], keysAndValues[i + 1]));
        Keep({kindText, entry->m_eventName, false, std::move(parameters)});
        Keep(std::move(copy));
        return;
    }
    Keep({kindText, entry->m_eventName, false, std::move(parameters)});
}

void AnalyticsManager::TriggerGlobalEvent(const std::string&, int, const std::string&, int, const std::string&, int,
                                          const std::string&, const std::string&) {
    std::vector<EventParameter> p;
    // The stored dashboards read these spellings, "activtiy" included.
    for (const char* name : {"event_id", "timestamp", "activtiy_date", "activtiy_hour", "session_id", "session_number",
                             "user_id", "schema_version"})
        p.push_back(EventParameter::String(name, ""));
    Send(ANALYTICS_EVENTS_TYPE::GLOBAL, std::move(p), false);
}

// Send tests the network too, but testing it first keeps the match log when offline. With sharing
// off the log is cleared although nothing is sent. Set m_countryCode before calling.
void AnalyticsManager::TriggerInitEvent() {
    if (!DeviceInfo::Current().NetworkReachable()) return;
    m_matchEventLog.clear();
    Log::Info("Current Country: " + m_countryCode);
    Send(ANALYTICS_EVENTS_TYPE::INIT,
         {EventParameter::String("country", m_countryCode),
          EventParameter::String("platform", PlatformNameOf(DeviceInfo::Current().OperatingSystem())),
          EventParameter::Double("wallet_coin", WalletCoin())},
         false);
}

// Memory size and processor count travel as text, not as numbers.
void AnalyticsManager::TriggerClientInitEvent() {
    const DeviceInfo& d = DeviceInfo::Current();
    if (!d.NetworkReachable()) return;
    Send(ANALYTICS_EVENTS_TYPE::CLIENT_INIT,
         {EventParameter::String("bundle_id", d.ApplicationIdentifier()),
          EventParameter::String("client_game_version", d.ApplicationVersion()),
          EventParameter::String("device_name", d.DeviceModel()),
          EventParameter::String("device_language", LanguageNameOf(d.SystemLanguage())),
          EventParameter::String("device_ram", std::to_string(d.SystemMemoryMB())),
          EventParameter::String("device_cores", std::to_string(d.ProcessorCount())),
          EventParameter::String("device_type", d.DeviceType()),
          EventParameter::String("os_version", d.OperatingSystemText()),
          EventParameter::String("timezone", d.TimeZoneName()),
          EventParameter::String("analytics_sdk_version", m_analyticsSdkVersion)},
         false);
}

void AnalyticsManager::TriggerSessionEvent() {
    Send(ANALYTICS_EVENTS_TYPE::SESSION,
         {EventParameter::Integer("session_length", 0), EventParameter::Double("wallet_coin", WalletCoin())}, false);
}

// The family goes out unchanged, but blanks in the product id are replaced: "Red Cap" is sent as
// "Red_Cap".
void AnalyticsManager::TriggerVirtualCurrencyPurchaseEvent(double _amountSpent, const std::string& _productFamily,
                                                           const std::string& _productID) {
    Send(ANALYTICS_EVENTS_TYPE::VIRTUAL_CURRENCY_PURCHASE,
         {EventParameter::String("currency_name", "Energy"), EventParameter::Double("currency_amount", _amountSpent),
          EventParameter::String("product_family", _productFamily),
          EventParameter::String("product_id", ReplaceBlanks(_productID))},
         true);
}

// game_level joins three values: level "3", tier "1" and node "n7" give "3_1_n7". LogMatchEvent
// writes the same form, so change both together.
void AnalyticsManager::TriggerMatchEvent(const std::string& _endReason, const std::string& _gameTier,
                                         const std::string& _gameLevel, const std::string& _nodeId) {
    Send(ANALYTICS_EVENTS_TYPE::MATCH,
         {EventParameter::String("game_mode", MATCH_EVENT_GAME_MODE), EventParameter::String("end_reason", _endReason),
          EventParameter::String("game_tier", _gameTier),
          EventParameter::String("game_level", _gameLevel + "_" + _gameTier + "_" + _nodeId)},
         true);
}

// Shares the MATCH kind with TriggerMatchEvent, so CountEvents("MATCH") counts both. The game_mode
// "endless" tells them apart, and this one has no end_reason or game_level.
void AnalyticsManager::TriggerEndlessMatchEvent(const std::string& _score, const std::string& _gameTier,
                                                const std::string& _distance, const std::string& _walletPostMatch) {
    Send(ANALYTICS_EVENTS_TYPE::MATCH,
         {EventParameter::String("game_mode", "endless"), EventParameter::String("score", _score),
          EventParameter::String("distance", _distance), EventParameter::String("wallet_post_match", _walletPostMatch),
          EventParameter::String("game_tier", _gameTier)},
         true);
}

void AnalyticsManager::TriggerFTUEEvent(const std::string& _ftueVersion, int _ftueStep,
                                        const std::string& _ftueStepDescription) {
    Send(ANALYTICS_EVENTS_TYPE::FTUE,
         {EventParameter::String("ftue_version", _ftueVersion), EventParameter::Integer("ftue_step", _ftueStep),
          EventParameter::String("ftue_step_description", ReplaceBlanks(_ftueStepDescription))},
         true);
}

void AnalyticsManager::TriggerCTAEvent(const std::string& _ctaID, const std::string& _ctaEvent,
                                       const std::string& _ctaLink, const std::string& _ctaLocation) {
    Send(ANALYTICS_EVENTS_TYPE::CTA_DONATION,
         {EventParameter::String("cta_id", _ctaID), EventParameter::String("cta_event", _ctaEvent),
          EventParameter::String("cta_link", _ctaLink), EventParameter::String("cta_location", _ctaLocation)},
         true);
}

// Goes out under the RATING kind. _eventName is only a parameter here; the name of the event
// itself still comes from the configured table.
void AnalyticsManager::TriggerFeedbackEvent(const std::string& _feedbackId, const std::string& _location,
                                            const std::string& _eventName, const std::string& _eventType) {
    Send(ANALYTICS_EVENTS_TYPE::RATING,
         {EventParameter::String("rating_id", _feedbackId), EventParameter::String("location", _location),
          EventParameter::String("event_name", _eventName), EventParameter::String("event_type", _eventType)},
         true);
}

// Uses the kind of a currency purchase but skips attribution. Code that reads the last purchase
// can therefore meet this event, which has Skin_name and no product_id.
void AnalyticsManager::TriggerEquipedSkinEvent(const std::string& _skinName, const std::string& _size,
                                               const std::string& _speed, const std::string& _energyMultiplier,
                                               const std::string& _nodeSlowDown) {
    Send(ANALYTICS_EVENTS_TYPE::VIRTUAL_CURRENCY_PURCHASE,
         {EventParameter::String("Skin_name", _skinName), EventParameter::String("size", _size),
          EventParameter::String("speed", _speed), EventParameter::String("energy_multiplier", _energyMultiplier),
          EventParameter::String("node_speed", _nodeSlowDown)},
         false);
}

// Adds one line to a log that grows until TriggerInitEvent clears it. Level "3", tier "1" and node
// "n7" add "3_1_n7", a blank and a line end.
void AnalyticsManager::LogMatchEvent(const std::string&, const std::string& _gameTier, const std::string& _gameLevel,
                                     const std::string& _nodeId) {
    m_matchEventLog += _gameLevel + "_" + _gameTier + "_" + _nodeId + " \n";
}

void AnalyticsManager::GenerateUniqueReviewIdentifier() { m_uniqueReviewIdentifier = UniqueIdentifier("REVIEW"); }

void AnalyticsManager::GenerateUniqueRatingIdentifier() { m_uniqueRatingIdentifier = UniqueIdentifier("RATING_"); }

// Takes the balance as text at this moment; coins earned or spent later do not change it until the
// next call.
void AnalyticsManager::InitWalletPostMatch() { m_walletPostMatch = FormatDoubleShortest(WalletCoin()); }

// The address set for this service wins over the collector's. Slashes at the end go first, so an
// address ending in "/json/" is not given a second "/json", and one ending in "//" gets a single
// slash before it. An empty result means that no service is set.
std::string AnalyticsManager::GeolocationUrl() const {
    std::string base = m_geolocationAddress.empty() ? CollectorAddress() : m_geolocationAddress;
    if (base.empty()) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The size is tested first because size() - 5 would wrap around on a shorter text.
    if (base.size() < 5 || base.compare(base.size() - 5, 5, "/json") != 0) base += "/json";
    return base;
}

bool AnalyticsManager::IsSharingStatistics() { return m_shareStatistics.Get(); }

// Send reads the stored switch for each new event, but the pipeline has to be told of a change.
// Without a pipeline only the switch is stored.
void AnalyticsManager::SetSharingStatistics(bool _share) {
    m_shareStatistics.Set(_share);
    if (m_pipeline) m_pipeline->SetSharing(_share);
}

CountryInfo AnalyticsManager::ParseCountryReply(std::string_view _body) {
    // The last argument turns exceptions off: a body that is not JSON yields a value that is no
    // object, and so an empty country. {"country":"NL"} gives NL, while {"country":5} gives an
    // empty text.
    const nlohmann::json reply = nlohmann::json::parse(_body, nullptr, false);
    CountryInfo info;
    if (reply.is_object()) {
        if (auto c = reply.find("country"); c != reply.end() && c->is_string()) info.country = c->get<std::string>();
    }
    return info;
}

// Every early end leaves the country as it was and sends neither start-up event from here. There
// is no second try; the routine must be started again.
Routine AnalyticsManager::InitCountryCode() {
    const std::string url = GeolocationUrl();
    if (url.empty()) {
        // An optional service left unconfigured is no failure.
        Log::Info("No geolocation address is set: the country look-up is skipped");
        co_return;
    }
    HttpRequest get;
    get.url = url;
    // Released in every case: the request dies with this routine, its owner's or its own end.
    auto request = std::make_unique<AsyncHttpRequest>(get);
    // The request lives in the routine's own frame across the wait, so this pointer and the result
    // reference below stay valid until the routine ends.
    AsyncHttpRequest* r = request.get();
    co_await WaitUntil([r] { return r->Done(); });
    const HttpResult& result = r->Result();
    if (!result.Ok()) {
        Log::Error("Failed to get location information: " + result.error);
        co_return;
    }
    CountryInfo info = ParseCountryReply(result.body);
    // A reply that names no country is no answer: the start-up events would carry nothing.
    if (info.country.empty()) {
        Log::Error("Failed to get location information: the reply from " + url + " names no country");
        co_return;
    }
    // Both fields are set before the triggers, because TriggerInitEvent reads m_countryCode.
    m_countryInfo = info;
    m_countryCode = info.country;
    TriggerInitEvent();
    TriggerClientInitEvent();
    Log::Info("Two-Letter Country Code: " + m_countryCode);
}

// Counts only what the bounded list still holds, so on a long run the number can be lower than the
// number of events sent.
int AnalyticsManager::CountEvents(const std::string& kind) const {
    int n = 0;
    for (const Event& e : m_loggedEvents) n += !e.attribution && e.kind == kind;
    return n;
}

// Searches from the newest record back. The pointer leads into the kept list, so use it before the
// next event is kept. Null means that no such record is left.
const AnalyticsManager::Event* AnalyticsManager::LastEvent(const std::string& kind) const {
    for (auto it = m_loggedEvents.rbegin(); it != m_loggedEvents.rend(); ++it)
        if (!it->attribution && it->kind == kind) return &*it;
    return nullptr;
}

}  // namespace gecko
