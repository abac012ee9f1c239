/*
 * Keeps analytics events in a disk-backed queue, the spool, until a collector server has answered
 * for them. LoadSpool restores events from an earlier run, and AcceptInbox appends new lines to
 * the file and then to m_spool. NextBatch builds a request from the front of the queue without
 * removing anything; BatchAnswered then decides from the reply which of those events leave. The
 * file mirrors m_spool, one JSON object per line, and m_pending is refreshed whenever the queue
 * changes.
 */
#include "platform/analytics/EventCollector.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsRecord.h"
#include "platform/analytics/HttpTransfer.h"
#include "platform/core/Log.h"

namespace gecko {

namespace {

// Removes every trailing slash, so that appending "/v1/events" in NextBatch doesn't produce a
// double one.
std::string TrimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

EventCollector::EventCollector(Config config) : m_config(std::move(config)) {
    m_config.url = TrimSlash(m_config.url);
    // A batch size of 0 would make every batch empty, so nothing would ever be sent; it becomes 1.
    m_config.batchSize = std::clamp<size_t>(m_config.batchSize, 1, 500);
    m_config.maxSpooled = std::max<size_t>(m_config.maxSpooled, 1);
}

std::vector<std::string> EventCollector::ReadSpool(std::istream& _in, const std::string& _name, int* _skipped) {
    std::vector<std::string> lines;
    std::string line;
    int number = 0, skipped = 0;
    while (std::getline(_in, line)) {
        // Counted before blank lines are skipped, so the number in the warning matches the line in
        // the file.
        ++number;
        if (line.empty()) continue;
        std::string why;
        // Parsed just to validate: the original text is what gets kept and later sent. This also
        // weeds out a line cut short when an earlier run was killed.
        if (!ParseJsonLine(line, &why)) {
            ++skipped;
            Log::Warning("Skipped corrupt line " + std::to_string(number) + " of the event spool " + _name + ": " + why);
            continue;
        }
        lines.push_back(std::move(line));
    }
    if (_skipped) *_skipped = skipped;
    return lines;
}

void EventCollector::LoadSpool() {
    std::ifstream in(m_config.spoolFile, std::ios::binary);
    if (!in) return;
    int skipped = 0;
    for (std::string& l : ReadSpool(in, m_config.spoolFile.string(), &skipped)) m_spool.push_back(std::move(l));
    if (!m_spool.empty())
        Log::Info("Event spool: " + std::to_string(m_spool.size()) + " events from an earlier run to send");
    // Lines left by a killed run and the bound both apply now.
    std::vector<std::string> none;
    // Called with no new lines, it just enforces maxSpooled and sets m_pending.
    AcceptInbox(none);
    // Without this the corrupt lines would stay in the file and be reported again at the next
    // launch.
    if (skipped > 0) RewriteSpool();
}

// A failed write is logged and not returned: AcceptInbox still queues the lines in memory, so they
// can be sent during this run.
void EventCollector::AppendToSpool(const std::vector<std::string>& lines) {
    std::error_code ec;
    std::filesystem::create_directories(m_config.spoolFile.parent_path(), ec);
    std::ofstream out(m_config.spoolFile, std::ios::binary | std::ios::app);
    for (const std::string& l : lines) out << l << '\n';
    if (!out) Log::Error("Cannot write the event spool " + m_config.spoolFile.string());
}

void EventCollector::RewriteSpool() {
    std::error_code ec;
    std::filesystem::create_directories(m_config.spoolFile.parent_path(), ec);
    // The new content goes to a temporary file that then replaces the spool by rename, so a run
    // killed halfway through writing leaves the previous spool whole.
    std::filesystem::path temp = m_config.spoolFile;
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename, since Windows may refuse to rename
        // an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& l : m_spool) out << l << '\n';
        // Flushed before the check, so that errors in writing buffered data show up while the old
        // spool is still in place.
        out.flush();
        if (!out) {
            Log::Error("Cannot write the event spool " + temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, m_config.spoolFile, ec);
    if (ec) Log::Error("Cannot replace the event spool " + m_config.spoolFile.string() + ": " + ec.message());
}

void EventCollector::AcceptInbox(std::vector<std::string>& lines) {
    // Has to come before the loop below, which moves the strings out and leaves nothing dependable
    // to write.
    if (!lines.empty()) AppendToSpool(lines);
    for (std::string& l : lines) m_spool.push_back(std::move(l));
    lines.clear();
    if (m_spool.size() > m_config.maxSpooled) {
        // The oldest events are at the front, so those go first: with a limit of 1000 and 1003
        // queued, the first 3 are erased.
        const size_t drop = m_spool.size() - m_config.maxSpooled;
        m_spool.erase(m_spool.begin(), m_spool.begin() + static_cast<std::ptrdiff_t>(drop));
        m_dropped += drop;
        Log::Warning("Event spool full (" + std::to_string(m_config.maxSpooled) + " events): dropped the " +
                     std::to_string(drop) + " oldest");
        // Appending can't remove lines, so the file is written anew to match the shortened queue.
        RewriteSpool();
    }
    m_pending = m_spool.size();
}

HttpRequest EventCollector::NextBatch(size_t& count) const {
    // The collector takes at most 256 KB a request: a batch stops short of it (one event at least).
    constexpr size_t kMaxBody = 240 * 1024;
    std::string body = "{\"app_key\":" + JsonText(m_config.appKey) + ",\"events\":[";
    size_t n = 0;
    const size_t most = std::min(m_config.batchSize, m_spool.size());
    // The 3 bytes cover a comma and the closing "]}". The n == 0 case lets an oversized event
    // travel alone; otherwise it would block the queue for good.
    while (n < most && (n == 0 || body.size() + m_spool[n].size() + 3 <= kMaxBody)) {
        if (n) body += ',';
        // Spool lines are already JSON objects, so they are joined as they are, without escaping.
        body += m_spool[n++];
    }
    body += "]}";
    HttpRequest request;
    request.method = "POST";
    request.url = m_config.url + "/v1/events";
    request.body = std::move(body);
    // The caller passes this count to BatchAnswered, which uses it to find the same events again.
    count = n;
    return request;
}

// Relies on the first n entries of m_spool still being the ones sent in this request, because the
// reply's indexes count from there. Returns true if at least one event left the spool, whether
// delivered or refused; false means the queue is as long as before.
bool EventCollector::BatchAnswered(const HttpRequest& request, size_t n, const HttpResult& result) {
    if (result.transferred && (result.Ok() || result.status == 400 || result.status == 413)) {
        // The collector stores a batch's valid events and lists the others with the reason; only
        // those are dropped. A refusal without that list is for the whole batch.
        const nlohmann::json reply = nlohmann::json::parse(result.body, nullptr, false);
        // The starting assumption when no list is found: a success refuses nothing, a 400 or 413
        // refuses everything. The parse above doesn't throw, so a reply that isn't JSON simply
        // counts as having no list.
        std::vector<bool> refused(n, !result.Ok());
        const bool listed = reply.is_object() && reply.contains("refused") && reply["refused"].is_array();
        if (listed) {
            refused.assign(n, false);
            for (const auto& r : reply["refused"]) {
                if (!r.is_object() || !r.contains("index") || !r["index"].is_number_unsigned()) continue;
                const size_t i = r["index"].get<size_t>();
                // Ignores indexes beyond the batch and repeated ones, so m_spool[i] stays in range
                // and each refusal is logged once.
                if (i >= n || refused[i]) continue;
                refused[i] = true;
                const nlohmann::json event = nlohmann::json::parse(m_spool[i], nullptr, false);
                const std::string id = event.is_object() ? event.value("id", std::string("?")) : std::string("?");
                Log::Error("The event collector refused event " + id + ": " +
                           (r.contains("reason") && r["reason"].is_string() ? r["reason"].get<std::string>()
                                                                            : std::string("no reason given")));
            }
        }
        // After a refusal of the whole batch nothing was stored: events it did not list are sent again.
        std::deque<std::string> kept;
        // For a batch of 5 with events 1 and 3 listed, a success gives 2 dropped and 3 delivered,
        // while a 400 gives 2 dropped and 3 kept for another try.
        size_t dropped = 0, delivered = 0;
        for (size_t i = 0; i < n; ++i) {
            if (refused[i]) ++dropped;
            else if (result.Ok()) ++delivered;
            else kept.push_back(std::move(m_spool[i]));
        }
        m_spool.erase(m_spool.begin(), m_spool.begin() + static_cast<std::ptrdiff_t>(n));
        // Kept events return to the front in their old order, ahead of the events that were queued
        // behind the batch.
        m_spool.insert(m_spool.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
        m_delivered += delivered;
        m_dropped += dropped;
        m_pending = m_spool.size();
        RewriteSpool();
        if (!result.Ok() && !listed)
            Log::Error("The event collector refused a batch of " + std::to_string(n) + " events (" + result.error +
                       "): " + result.body.substr(0, 200));
        return kept.size() < n;
    }
    // A refused key is a setting to fix, not a passing fault: said once, and the events wait in
    // the spool for the right key.
    if (result.transferred && result.status == 401) {
        // exchange returns the previous value, so the message is logged on the first refusal and
        // not on later ones.
        if (!m_keyRefused.exchange(true))
            Log::Error("The event collector " + request.url + " refused the app key (" + result.error + ": " +
                       result.body.substr(0, 200) + "); " + std::to_string(m_spool.size()) +
                       " events stay in the spool until m_appKey of Config/AnalyticsManager.json holds the "
                       "collector's app key");
        return false;
    }
    // Stopped mid-send (the game is closing): nothing failed, the batch simply waits for the next
    // launch.
    if (m_cancel) return false;
    // Reached by failed transfers and by remaining statuses such as a 500. Neither the queue nor
    // its file has been touched, so the same events can go out again.
    Log::Warning("Cannot send events to " + request.url + " (" + result.error + "); " +
                 std::to_string(m_spool.size()) + " kept for later");
    return false;
}

}  // namespace gecko
