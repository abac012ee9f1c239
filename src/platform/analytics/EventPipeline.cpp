/*
 * Stamps each event with an id, time, session and device, then hands the same JSON line to the
 * local log and, if there is one, to the collector. Both service interfaces end in Write, which
 * checks the sharing switch before anything is stored. The collector is made once and kept:
 * switching sharing off empties it but leaves its worker running, so switching it on again needs
 * no new one.
 */
#include "platform/analytics/EventPipeline.h"

#include "platform/core/Log.h"

namespace gecko {

EventPipeline::EventPipeline(Config config)
    : m_config(std::move(config)), m_session(NewUuid()), m_log(m_config.folder / kLogFileName, m_config.maxLogBytes) {
    if (m_config.sharing) StartCollector();
}

EventPipeline::~EventPipeline() { Shutdown(); }

void EventPipeline::StartCollector() {
    if (m_collector || m_config.collectorUrl.empty()) return;
    EventCollector::Config c;
    c.url = m_config.collectorUrl;
    c.appKey = m_config.appKey;
    c.spoolFile = m_config.folder / kSpoolFileName;
    c.maxSpooled = m_config.maxSpooled;
    m_collector = std::make_unique<EventCollector>(c);
    m_collector->Start();
    // Qualified because the member function Log() hides the class of that name.
    gecko::Log::Info("Analytics events go to the collector at " + m_config.collectorUrl);
}

void EventPipeline::Shutdown() {
    if (m_collector) m_collector->Stop();
}

bool EventPipeline::CheckDependencies(std::string& status) {
    std::error_code ec;
    std::filesystem::create_directories(m_config.folder, ec);
    // Only ec tells of a failure: create_directories also returns false when the folder already
    // exists.
    if (ec) {
        status = "cannot create " + m_config.folder.string() + ": " + ec.message();
        return false;
    }
    status = "Available";
    return true;
}

void EventPipeline::Write(EventRecord record) {
    if (!m_config.sharing) return;
    record.id = NewUuid();
    record.time = UtcTimestamp();
    record.session = m_session;
    record.device = m_config.deviceId;
    const std::string line = ToJsonLine(record);
    m_log.Append(line);
    if (m_collector) m_collector->Enqueue(line);
}

void EventPipeline::LogEvent(const std::string& kind, const std::string& name,
                             const std::vector<EventParameter>& parameters) {
    EventRecord r;
    r.kind = kind;
    r.name = name;
    r.sink = "analytics";
    r.parameters = parameters;
    Write(std::move(r));
}

void EventPipeline::TrackEvent(const std::string& kind, const std::string& name,
                               const std::vector<std::string>& keysAndValues) {
    EventRecord r;
    r.kind = kind;
    r.name = name;
    r.sink = "attribution";
    // Testing i + 1 leaves out a last key without a value and copes with an empty list: "a", "1",
    // "b" yields just a = 1.
    for (size_t i = 0; i + 1 < keysAndValues.size(); i += 2)
        r.parameters.push_back(EventParameter::String(keysAndValues[i], keysAndValues[i + 1]));
    Write(std::move(r));
}

void EventPipeline::SetSharing(bool on) {
    if (on == m_config.sharing) return;
    m_config.sharing = on;
    if (on) {
        StartCollector();
        gecko::Log::Info("Sharing anonymous statistics");
        return;
    }
    // The worker forgets its spool on its own time: a tap on the switch never waits for the network.
    if (m_collector) {
        m_collector->Purge();
    } else {
        // Even without a collector, an earlier run that had an address may have left a spool file.
        std::error_code ec;
        std::filesystem::remove(m_config.folder / kSpoolFileName, ec);
    }
    m_log.Clear();
    gecko::Log::Info("Not sharing anonymous statistics: the event log and the unsent events are deleted");
}

}  // namespace gecko
