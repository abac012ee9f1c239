/*
 * Delivers events on one thread, which alone touches the spool while it runs. Callers leave lines
 * and the stop and purge flags under m_mutex and signal m_wake; Run takes them together, spools
 * the lines and sends a batch once the backoff allows. m_cancel reaches into a blocking transfer,
 * which the condition variable cannot do.
 */
#include "platform/analytics/EventCollector.h"

#include <thread>

#include "platform/analytics/HttpTransfer.h"

namespace gecko {

// The desktop's collector: a worker thread sends the batches with blocking transfers.

EventCollector::~EventCollector() { Stop(); }

void EventCollector::Start() {
    if (m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    // An earlier Stop leaves the flag raised, which would abort the first transfer.
    m_cancel = false;
    // Raised before the thread exists, so WaitUntilIdle cannot report idle before the old spool is
    // read.
    m_busy = true;
    m_thread = std::thread([this] { Run(); });
}

void EventCollector::Enqueue(std::string jsonLine) {
    {
        std::lock_guard lock(m_mutex);
        m_inbox.push_back(std::move(jsonLine));
    }
    m_wake.notify_one();
}

void EventCollector::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // Aborts a transfer in progress, so the join need not wait out its timeout.
    m_cancel = true;
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
    // Lines handed over after the worker stopped (or with no worker at all) still reach the spool.
    std::vector<std::string> rest;
    {
        std::lock_guard lock(m_mutex);
        rest.swap(m_inbox);
    }
    if (!rest.empty()) AppendToSpool(rest);
}

void EventCollector::Purge() {
    {
        std::lock_guard lock(m_mutex);
        m_purge = true;
        m_inbox.clear();
    }
    m_cancel = true;
    m_wake.notify_one();
    if (!m_thread.joinable()) {
        std::error_code ec;
        std::filesystem::remove(m_config.spoolFile, ec);
        m_spool.clear();
        m_pending = 0;
    }
}

bool EventCollector::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        bool inboxEmpty;
        {
            std::lock_guard lock(m_mutex);
            inboxEmpty = m_inbox.empty();
        }
        if (inboxEmpty && m_pending == 0 && !m_busy) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool EventCollector::SendBatch() {
    size_t n = 0;
    const HttpRequest request = NextBatch(n);
    ++m_attempts;
    return BatchAnswered(request, n, PerformHttp(request, &m_cancel));
}

void EventCollector::Run() {
    LoadSpool();
    auto retry = m_config.firstRetry;
    auto nextAttempt = std::chrono::steady_clock::now();
    std::vector<std::string> incoming;
    for (;;) {
        bool stop = false, purge = false;
        m_busy = false;
        {
            std::unique_lock lock(m_mutex);
            auto ready = [&] {
                return m_stop || m_purge || !m_inbox.empty() ||
                       (!m_spool.empty() && std::chrono::steady_clock::now() >= nextAttempt);
            };
            if (m_spool.empty())
                m_wake.wait(lock, ready);
            else
                m_wake.wait_until(lock, nextAttempt, ready);
            incoming.swap(m_inbox);
            stop = m_stop;
            purge = m_purge;
            m_purge = false;
            // Set under the lock that empties the inbox, so a waiter finding it empty still sees
            // that its lines are being handled.
            m_busy = true;
        }
        if (purge) {
            incoming.clear();
            m_spool.clear();
            m_pending = 0;
            std::error_code ec;
            std::filesystem::remove(m_config.spoolFile, ec);
            // Lowered so later batches can go out, but kept up when a stop came with the purge;
            // the next pass then breaks out.
            m_cancel = stop;
            continue;
        }
        AcceptInbox(incoming);
        if (stop) break;
        // A new line also wakes the loop during backoff; it must not bring the next attempt
        // forward.
        if (m_spool.empty() || std::chrono::steady_clock::now() < nextAttempt) continue;
        if (SendBatch()) {
            retry = m_config.firstRetry;
            nextAttempt = std::chrono::steady_clock::now();
        } else {
            nextAttempt = std::chrono::steady_clock::now() + retry;
            // With the default config, repeated failures wait 1, 2, 4, 8, 16, 32 and then 60
            // seconds.
            retry = std::min(retry * 2, m_config.maxRetry);
        }
    }
    m_busy = false;
}

}  // namespace gecko
