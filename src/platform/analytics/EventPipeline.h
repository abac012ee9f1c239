#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/analytics/AnalyticsServices.h"
#include "platform/analytics/EventCollector.h"
#include "platform/analytics/LocalEventLog.h"

namespace gecko {

// Both services on our own sinks: every event becomes a record (id, time, session, device, kind,
// name, sink, parameters) appended to analytics/events.jsonl in the data folder, and, when a
// collector address is set, spooled and sent to it. With sharing off nothing is kept or sent.
class EventPipeline : public AnalyticsService, public AttributionService {
public:
    struct Config {
        std::filesystem::path folder;  // <data folder>/analytics
        std::string deviceId;
        std::string collectorUrl;      // empty: the local log only
        std::string appKey;
        bool sharing = true;
        uintmax_t maxLogBytes = LocalEventLog::kDefaultMaxBytes;
        size_t maxSpooled = 5000;
    };

    static constexpr const char* kLogFileName = "events.jsonl";
    static constexpr const char* kSpoolFileName = "spool.jsonl";

    explicit EventPipeline(Config config);
    ~EventPipeline() override;

    bool CheckDependencies(std::string& status) override;
    void LogEvent(const std::string& kind, const std::string& name,
                  const std::vector<EventParameter>& parameters) override;
    void TrackEvent(const std::string& kind, const std::string& name,
                    const std::vector<std::string>& keysAndValues) override;

    // Off: the collector forgets its unsent events, the local log is deleted, and nothing new is
    // kept or sent until it is on again.
    void SetSharing(bool on);
    bool Sharing() const { return m_config.sharing; }
    const std::string& SessionId() const { return m_session; }
    const LocalEventLog& Log() const { return m_log; }
    EventCollector* Collector() { return m_collector.get(); }
    // Sends nothing more: what is in hand is spooled for the next launch.
    void Shutdown();

private:
    void Write(EventRecord record);
    void StartCollector();

    Config m_config;
    std::string m_session;
    LocalEventLog m_log;
    std::unique_ptr<EventCollector> m_collector;
};

}  // namespace gecko
