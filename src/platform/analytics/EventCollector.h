#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/HttpTransfer.h"

namespace gecko {

// Sends events to a collector (POST {url}/v1/events) from a worker thread, never the frame's.
// Every event is spooled to a local file first and leaves the spool only once the collector
// acknowledged its batch, so delivery is at least once: a run that ends offline sends its spool
// at the next launch, and the collector drops duplicates by event id.
class EventCollector {
public:
    struct Config {
        std::string url;                  // the collector's base address, "http://127.0.0.1:8080"
        std::string appKey;               // sent as "app_key" with every batch
        std::filesystem::path spoolFile;  // one JSON line per unsent event
        size_t maxSpooled = 5000;         // beyond it the oldest events go first
        size_t batchSize = 100;           // events per request (the collector takes at most 500)
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds maxRetry{60000};
    };

    explicit EventCollector(Config config);
    ~EventCollector();  // Stop()
    EventCollector(const EventCollector&) = delete;
    EventCollector& operator=(const EventCollector&) = delete;

    // Reads the spool left by earlier runs (on the worker) and starts sending.
    void Start();
    // Main thread: hands one event line (a JSON object) over; returns at once.
    void Enqueue(std::string jsonLine);
    // Writes what is still in hand to the spool and stops the worker; a request on its way is
    // abandoned (its events stay spooled).
    void Stop();
    // Forgets every unsent event, the spool file included (the player stopped sharing).
    void Purge();

    // For tests and the log: events acknowledged, still spooled, dropped by the bound.
    size_t Delivered() const { return m_delivered.load(); }
    size_t Pending() const { return m_pending.load(); }
    size_t Dropped() const { return m_dropped.load(); }
    size_t Attempts() const { return m_attempts.load(); }
    // Waits (tests) until nothing is pending or in hand, or the timeout passes.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

    // The usable lines of a spool (each a whole event); corrupt ones are logged and counted.
    static std::vector<std::string> ReadSpool(std::istream& _in, const std::string& _name, int* _skipped);

private:
    void Run();
    void LoadSpool();
    void AcceptInbox(std::vector<std::string>& lines);
    void RewriteSpool();
    void AppendToSpool(const std::vector<std::string>& lines);
    // True when the batch left the spool (sent, or refused for good).
    bool SendBatch();
    // The request for the next batch (its first `count` spooled events), and what its answer
    // does to the spool: true when the batch left it.
    HttpRequest NextBatch(size_t& count) const;
    bool BatchAnswered(const HttpRequest& request, size_t count, const HttpResult& result);
    struct Pump;  // the browser's: no worker thread, the page's event loop drives the sends

    Config m_config;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    std::vector<std::string> m_inbox;  // guarded by m_mutex
    bool m_stop = false;               // guarded by m_mutex
    bool m_purge = false;              // guarded by m_mutex
    std::atomic<bool> m_cancel{false};
    std::deque<std::string> m_spool;   // worker only
    std::atomic<size_t> m_delivered{0}, m_pending{0}, m_dropped{0}, m_attempts{0};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_keyRefused{false};  // the collector answered 401 (logged once)
    std::thread m_thread;
    std::shared_ptr<Pump> m_pump;
};

}  // namespace gecko
