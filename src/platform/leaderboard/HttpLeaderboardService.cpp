/*
 * Carries leaderboard calls to an HTTP server on one worker thread, so the caller's thread does
 * not block on the network. A public call packs its work into a job; Send queues it, Work runs the
 * jobs one at a time in order, and the closure a job returns goes through m_delivery to the main
 * thread. Inside a job, Request handles login state and renewal, Patiently repeats on 503, and
 * Perform does one transfer. The order matters: a queued login stores its session before later
 * jobs use it. Session and run tokens stay on the worker, the player id on the main thread.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/analytics/HttpTransfer.h"
#include "platform/leaderboard/LeaderboardDelivery.h"
#include "platform/leaderboard/LeaderboardHttp.h"
#include "platform/leaderboard/LeaderboardService.h"

namespace gecko {

namespace {

using nlohmann::json;

class HttpLeaderboardService : public LeaderboardService {
public:
    HttpLeaderboardService(Engine& engine, HttpLeaderboardSettings settings)
        : m_delivery(engine), m_settings(std::move(settings)) {
        while (!m_settings.baseUrl.empty() && m_settings.baseUrl.back() == '/') m_settings.baseUrl.pop_back();
        // Started in the constructor body, when the members Work uses are all built and the base
        // URL has its final form.
        m_worker = std::thread([this] { Work(); });
    }

    // Stops the worker and waits for it, since its jobs use this object's members. Jobs still
    // queued are not run.
    ~HttpLeaderboardService() override {
        {
            // Setting m_stopping under the mutex keeps the worker from testing its condition,
            // missing this notify and then sleeping on while join waits.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            // PerformHttp gets a pointer to this flag and runs without the mutex, so the flag is
            // an atomic beside the guarded m_stopping.
            m_stopFlag = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    void LoginWithCustomId(const std::string& customId, bool createAccount, Done ok, Failed error) override {
        json body = {{"app_key", m_settings.appKey}, {"custom_id", customId}, {"create", createAccount}};
        // The body is turned to text here, and the job owns copies of everything it needs because
        // it runs after this call has returned.
        Send([this, body = body.dump(), ok, error]() -> std::function<void()> {
            HttpReply r = Request("POST", "/v1/auth/custom", body, false);
            LeaderboardSession s;
            // The reply is parsed into a local, so a failed login leaves the earlier session and
            // refresh token in place.
            if (r.status != 200 || !ParseSessionReply(r.body, s, true)) return [error, report = ReplyReport(r)] { error(report); };
            m_session = s.session;
            m_refresh = s.refresh;
            // The id travels inside the closure because PlayerId() hands out a reference on the
            // main thread. It is set before ok runs, so ok already sees a logged-in client.
            return [this, id = s.playerId, ok] {
                m_playerId = id;
                ok();
            };
        });
    }
    bool IsClientLoggedIn() const override { return !m_playerId.empty(); }
    const std::string& PlayerId() const override { return m_playerId; }

    void BeginRun() override {
        for (const char* board : {"Distance Leaderboard", "Score Leaderboard"}) {
            json body = {{"board", board}};
            Send([this, board = std::string(board), body = body.dump()]() -> std::function<void()> {
                HttpReply r = Request("POST", "/v1/runs", body, true);
                // Parsing with exceptions off gives a discarded value for a bad or empty body.
                // That value is not an object, so a failed request ends in the erase branch.
                json j = json::parse(r.body, nullptr, false);
                if (r.status == 200 && j.is_object() && j.contains("run_token") && j["run_token"].is_string())
                    m_runTokens[board] = j["run_token"].get<std::string>();
                else
                    m_runTokens.erase(board);  // a server without run checks takes values without one
                // Nobody waits for this answer, but it must still be a callable closure: Deliver
                // runs it, and its arrival lowers the pending count that Send raised.
                return [] {};
            });
        }
    }

    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done ok, Failed error) override {
        Send([this, updates, ok, error]() -> std::function<void()> {
            // Values go out one by one, and the first failure ends the loop. With three updates
            // and a failure on the second, the first has been sent, the third is not, and error is
            // called once. An empty list reaches ok without a request.
            for (const StatisticUpdate& u : updates) {
                json body = {{"value", u.value}};
                auto token = m_runTokens.find(u.statisticName);
                if (token != m_runTokens.end()) {
                    body["run_token"] = token->second;
                    // Removed before the request, whatever its outcome. The body already holds the
                    // token, so repeats inside Request still send it, while a later update of this
                    // board goes without one until BeginRun stores another.
                    m_runTokens.erase(token);  // single use
                }
                HttpReply r =
                    Request("PUT", "/v1/boards/" + UrlEncode(u.statisticName) + "/me", body.dump(), true);
                if (r.status != 200) return [error, report = ReplyReport(r)] { error(report); };
            }
            return ok;
        });
    }

    void GetLeaderboard(const std::string& _statisticName, int _startPosition, int _maxResults, Entries _ok,
                        Failed _error) override {
        // Captures by copy, as the arguments are references that may be gone when the worker gets
        // to the job.
        Send([=, this] {
            return Read(
                        "/v1/boards/" + UrlEncode(_statisticName) + "/top?start=" + std::to_string(_startPosition) +
                            "&limit=" + std::to_string(_maxResults),
                        _ok, _error);
        });
    }

    void GetLeaderboardAroundPlayer(const std::string& _statisticName, int _maxResults, Entries _ok,
                                    Failed _error) override {
        Send([=, this] {
            return Read(
                        "/v1/boards/" + UrlEncode(_statisticName) + "/around/me?limit=" + std::to_string(_maxResults),
                        _ok, _error);
        });
    }

    bool NetworkReachable() const override { return !m_unreachable.load(); }
    int PendingRequests() const override { return m_delivery.Pending(); }
    const char* Kind() const override { return "http"; }

private:
    // Runs on the worker; returns what the main thread does with the answer.
    using Job = std::function<std::function<void()>()>;

    // Each call here is matched by one Deliver in Work, which keeps the pending count balanced
    // while the service lives.
    void Send(Job job) {
        m_delivery.Sent();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                // Stopping is tested before the queue is touched, so shutdown does not work
                // through the remaining jobs.
                if (m_stopping) break;
                // Moved out so that the job can run after the lock is released; Send then never
                // waits for a network request to finish.
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            m_delivery.Deliver(job());
        }
    }

    // Runs on the worker inside a job. The parsing is done here too, leaving the main thread only
    // the callback with finished rows.
    std::function<void()> Read(const std::string& path, const Entries& ok, const Failed& error) {
        HttpReply r = Request("GET", path, "", true);
        std::vector<LeaderboardEntry> rows;
        if (r.status != 200) return [error, report = ReplyReport(r)] { error(report); };
        if (!ParseLeaderboardEntries(r.body, rows)) return [error] { error("The leaderboard server sent an unreadable board"); };
        return [ok, rows = std::move(rows)] { ok(rows); };
    }

    // One request; an expired session is renewed once with the refresh token. A 503 is the
    // server's store being away for a moment, not a bad session: asked again after Retry-After.
    HttpReply Request(const std::string& method, const std::string& path, const std::string& body,
                      bool authorised) {
        // Status 0 makes ReplyReport return this text as it stands. No transfer takes place, so
        // NetworkReachable() keeps its last value.
        if (authorised && m_session.empty()) return {0, "", "Not logged in"};
        HttpReply r = Patiently(method, path, body, authorised);
        // The renewal is itself sent without the expired session. If it fails, r still holds the
        // first 401 and the caller reports that one.
        if (authorised && r.status == 401 && !m_refresh.empty()) {
            HttpReply renewed = Patiently("POST", "/v1/auth/refresh", json{{"refresh", m_refresh}}.dump(), false);
            LeaderboardSession s;
            if (renewed.status == 200 && ParseSessionReply(renewed.body, s, false)) {
                m_session = s.session;
                // A renewal reply may come without a refresh token. The field is then empty, and
                // the next 401 is returned with no renewal.
                m_refresh = s.refresh;
                // Perform builds its header from m_session on each call, so this repeat carries
                // the new session. A second 401 is returned as it is.
                r = Patiently(method, path, body, authorised);
            }
        }
        return r;
    }

    HttpReply Patiently(const std::string& method, const std::string& path, const std::string& body,
                        bool authorised) {
        HttpReply r = Perform(method, path, body, authorised);
        // Counts repeats, not sends: with unavailableRetries at 3, a server that keeps answering
        // 503 is asked four times and the last 503 is returned.
        for (int attempt = 0; r.status == 503 && attempt < m_settings.unavailableRetries; ++attempt) {
            const float wait = UnavailableRetryWait(m_settings, r);
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waiting on the condition variable instead of sleeping lets the destructor cut a long
            // wait short. A notify from Send wakes it too, but the predicate is still false and
            // the wait goes on.
            if (m_wake.wait_for(lock, std::chrono::duration<float>(wait), [this] { return m_stopping; })) break;
            // Released before the transfer, or Send on the main thread would block for the whole
            // request.
            lock.unlock();
            r = Perform(method, path, body, authorised);
        }
        return r;
    }

    HttpReply Perform(const std::string& method, const std::string& path, const std::string& body,
                      bool authorised) {
        HttpRequest request;
        request.method = method;
        request.url = m_settings.baseUrl + path;
        request.body = body;
        // The default of 4 seconds gives 4000 ms for the whole request and 2000 ms for connecting.
        const long timeoutMs = static_cast<long>(m_settings.timeoutSeconds * 1000.f);
        request.timeoutMs = timeoutMs;
        request.connectTimeoutMs = timeoutMs / 2;
        if (authorised) request.headers.push_back("Authorization: Bearer " + m_session);
        HttpResult result = PerformHttp(request, &m_stopFlag);
        // Any HTTP status counts as reachable, errors and 503 included; only a transfer that did
        // not complete sets this. Written on the worker and read on the main thread, hence atomic.
        m_unreachable = !result.transferred;
        HttpReply r;
        if (!result.transferred) {
            r.transportError = "Cannot reach the leaderboard server at " + m_settings.baseUrl + ": " + result.error;
            return r;
        }
        r.status = result.status;
        r.body = std::move(result.body);
        r.retryAfterSeconds = result.retryAfterSeconds;
        return r;
    }

    LeaderboardDelivery m_delivery;
    HttpLeaderboardSettings m_settings;
    std::string m_playerId;  // main thread

    // Worker thread only.
    std::string m_session, m_refresh;
    std::map<std::string, std::string> m_runTokens;

    // Guards m_jobs and m_stopping, and serves both waits on m_wake: for work in Work and for a
    // retry in Patiently.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::atomic<bool> m_stopFlag{false};
    std::atomic<bool> m_unreachable{false};
    std::thread m_worker;
};

}  // namespace

std::unique_ptr<LeaderboardService> MakeHttpLeaderboardService(Engine& engine, HttpLeaderboardSettings settings) {
    return std::make_unique<HttpLeaderboardService>(engine, std::move(settings));
}

}  // namespace gecko
