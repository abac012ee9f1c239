#include <emscripten.h>
#include <emscripten/eventloop.h>

#include "platform/analytics/EventCollector.h"

namespace gecko {

// The browser's collector: no worker thread. A timer on the page's event loop takes the inbox
// into the spool and keeps one batch on its way at a time, with the desktop's backoff.
struct EventCollector::Pump {
    EventCollector* owner = nullptr;
    long timer = 0;
    std::unique_ptr<AsyncHttpRequest> request;
    HttpRequest sent;
    size_t count = 0;
    std::chrono::milliseconds retry{0};
    std::chrono::steady_clock::time_point nextAttempt;

    static constexpr double kTickMs = 100.0;

    void Step() {
        EventCollector& c = *owner;
        std::vector<std::string> incoming;
        bool purge;
        {
            std::lock_guard lock(c.m_mutex);
            incoming.swap(c.m_inbox);
            purge = c.m_purge;
            c.m_purge = false;
        }
        if (purge) {
            request.reset();
            c.m_spool.clear();
            c.m_pending = 0;
            std::error_code ec;
            std::filesystem::remove(c.m_config.spoolFile, ec);
            return;
        }
        c.AcceptInbox(incoming);
        const auto now = std::chrono::steady_clock::now();
        if (request) {
            if (!request->Done()) return;
            const bool left = c.BatchAnswered(sent, count, request->Result());
            request.reset();
            if (left) {
                retry = c.m_config.firstRetry;
                nextAttempt = now;
            } else {
                nextAttempt = now + retry;
                retry = std::min(retry * 2, c.m_config.maxRetry);
            }
        }
        c.m_busy = false;
        if (c.m_spool.empty() || now < nextAttempt) return;
        sent = c.NextBatch(count);
        ++c.m_attempts;
        c.m_busy = true;
        request = std::make_unique<AsyncHttpRequest>(sent);
    }
};

EventCollector::~EventCollector() { Stop(); }

void EventCollector::Start() {
    if (m_pump) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_pump = std::make_shared<Pump>();
    m_pump->owner = this;
    m_pump->retry = m_config.firstRetry;
    m_pump->nextAttempt = std::chrono::steady_clock::now();
    LoadSpool();
    m_pump->timer = emscripten_set_interval(
        [](void* pump) { static_cast<Pump*>(pump)->Step(); }, Pump::kTickMs, m_pump.get());
}

void EventCollector::Enqueue(std::string jsonLine) {
    std::lock_guard lock(m_mutex);
    m_inbox.push_back(std::move(jsonLine));
}

void EventCollector::Stop() {
    if (m_pump) {
        emscripten_clear_interval(m_pump->timer);
        m_pump.reset();  // a batch on its way is abandoned; its events stay spooled
    }
    std::vector<std::string> rest;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        rest.swap(m_inbox);
    }
    if (!rest.empty()) AppendToSpool(rest);
    m_busy = false;
}

void EventCollector::Purge() {
    {
        std::lock_guard lock(m_mutex);
        m_purge = true;
        m_inbox.clear();
    }
    if (!m_pump) {
        std::error_code ec;
        std::filesystem::remove(m_config.spoolFile, ec);
        m_spool.clear();
        m_pending = 0;
    }
}

// Nothing can wait on the page's one thread: this only reports whether it is idle now.
bool EventCollector::WaitUntilIdle(std::chrono::milliseconds) const {
    std::lock_guard lock(m_mutex);
    return m_inbox.empty() && m_pending == 0 && !m_busy;
}

}  // namespace gecko
