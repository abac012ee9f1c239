/*
 * Runs a small HTTP server on a thread of its own, so that a test can see what an analytics client
 * sends and choose what it gets back. Handlers run on the server's threads while the test calls
 * the accessors, so one mutex guards the counters, replies and lists they share. The list
 * accessors hand out copies, which stay valid while more batches arrive. The constructor returns
 * once the server is running.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace gecko::test {

// A collector on a free loopback port: POST /v1/events keeps the events of each accepted batch
// (duplicates by id counted apart), GET /json answers a country. Set failNext to refuse requests.
class TinyCollector {
public:
    explicit TinyCollector(int port = 0) {
        m_server.Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            ++m_requests;
            // A refused request is counted, but its events are not looked at, so the same batch
            // sent again later is not taken for a duplicate. After FailNext(2) two requests get
            // 503 and the third is handled normally.
            if (m_failNext > 0) {
                --m_failNext;
                res.status = 503;
                return;
            }
            // With exceptions off a broken body parses to a discarded value, which is not an
            // object and so ends as a 400.
            const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("events") || !body["events"].is_array()) {
                res.status = 400;
                return;
            }
            m_appKeys.push_back(body.value("app_key", ""));
            // Counts duplicates too: a batch of three with one known id records 3 but adds two
            // events.
            m_batchSizes.push_back(static_cast<int>(body["events"].size()));
            for (const auto& e : body["events"]) {
                const std::string id = e.value("id", "");
                if (!m_ids.insert(id).second) {
                    ++m_duplicates;
                    continue;
                }
                m_events.push_back(e);
            }
            res.set_content("{\"accepted\":true}", "application/json");
        });
        m_server.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            res.status = m_countryStatus;
            res.set_content(m_countryReply, "application/json");
        });
        // Binding happens before the thread starts, so the port is settled before the server
        // listens; a fixed port that cannot be bound leaves -1.
        m_port = port ? (m_server.bind_to_port("127.0.0.1", port) ? port : -1) : m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TinyCollector() {
        // Stopping ends listen_after_bind; without it join would wait for ever.
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Port() const { return m_port; }

    void FailNext(int n) {
        std::lock_guard lock(m_mutex);
        m_failNext = n;
    }
    void AnswerCountry(int status, std::string body) {
        std::lock_guard lock(m_mutex);
        m_countryStatus = status;
        m_countryReply = std::move(body);
    }
    std::vector<nlohmann::json> Events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<int> BatchSizes() const {
        std::lock_guard lock(m_mutex);
        return m_batchSizes;
    }
    std::vector<std::string> AppKeys() const {
        std::lock_guard lock(m_mutex);
        return m_appKeys;
    }
    int Requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    int Duplicates() const {
        std::lock_guard lock(m_mutex);
        return m_duplicates;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    mutable std::mutex m_mutex;
    int m_failNext = 0, m_requests = 0, m_duplicates = 0;
    int m_countryStatus = 200;
    std::string m_countryReply = "{\"country\":\"FR\",\"city\":\"ignored\"}";
    std::set<std::string> m_ids;
    std::vector<nlohmann::json> m_events;
    std::vector<int> m_batchSizes;
    std::vector<std::string> m_appKeys;
};

}  // namespace gecko::test
