/*
 * Carries leaderboard calls to the server from a single thread, using callbacks where a blocking
 * client would wait. Queue holds jobs and StartNext runs one at a time; a job calls Request, which
 * calls Perform to start a transfer and store its continuation. Poll, run by a timer, sees the
 * transfer end and calls that continuation, which either starts another transfer or calls finish.
 * Finish delivers the answer and starts the next job, so each job must reach it exactly once or
 * the queue stalls. With one job active, a single request slot is enough.
 */
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <chrono>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/analytics/HttpTransfer.h"
#include "platform/leaderboard/LeaderboardDelivery.h"
#include "platform/leaderboard/LeaderboardHttp.h"
#include "platform/leaderboard/LeaderboardService.h"

namespace gecko {

namespace {

using nlohmann::json;

// gecko-server's /v1 board through the browser's fetch. The page has one thread: requests go
// one at a time, in the order asked (as the desktop's worker sends them), each continuing from
// its answer; a timer on the page's event loop notices the answers. The game hears of them at
// the start of a frame, as on the desktop.
class FetchLeaderboardService : public LeaderboardService {
public:
    FetchLeaderboardService(Engine& engine, HttpLeaderboardSettings settings)
        : m_delivery(engine), m_settings(std::move(settings)) {
        while (!m_settings.baseUrl.empty() && m_settings.baseUrl.back() == '/') m_settings.baseUrl.pop_back();
        // The lambda captures nothing, so it can serve as a plain C callback; the object comes
        // back through the user data pointer.
        m_timer = emscripten_set_interval([](void* self) { static_cast<FetchLeaderboardService*>(self)->Poll(); },
                                          kPollMs, this);
    }
    // The timer holds a raw pointer to this object, so it must stop before the members go.
    ~FetchLeaderboardService() override { emscripten_clear_interval(m_timer); }

    void LoginWithCustomId(const std::string& customId, bool createAccount, Done ok, Failed error) override {
        const std::string body =
            json{{"app_key", m_settings.appKey}, {"custom_id", customId}, {"create", createAccount}}.dump();
        // The job and its continuations run after this call has returned, so they hold copies of
        // the arguments.
        Queue([=, this](Finish finish) {
            Request("POST", "/v1/auth/custom", body, false, [=, this](const HttpReply& r) {
                LeaderboardSession s;
                // Every failure path also goes through finish, which frees the queue for the next
                // job.
                if (r.status != 200 || !ParseSessionReply(r.body, s, true))
                    return finish([error, report = ReplyReport(r)] { error(report); });
                m_session = s.session;
                m_refresh = s.refresh;
                // Session and refresh token are stored at once for the jobs behind this one. The
                // player id waits for the delivered closure, so the game sees the login together
                // with ok.
                finish([this, id = s.playerId, ok] {
                    m_playerId = id;
                    ok();
                });
            });
        });
    }
    bool IsClientLoggedIn() const override { return !m_playerId.empty(); }
    const std::string& PlayerId() const override { return m_playerId; }

    void BeginRun() override {
        for (const char* name : {"Distance Leaderboard", "Score Leaderboard"}) {
            const std::string board = name;
            Queue([=, this](Finish finish) {
                Request("POST", "/v1/runs", json{{"board", board}}.dump(), true, [=, this](const HttpReply& r) {
                    // A failed request has an empty body, which parses to a discarded value and
                    // not an exception, and so leads to the erase below.
                    json j = json::parse(r.body, nullptr, false);
                    if (r.status == 200 && j.is_object() && j.contains("run_token") && j["run_token"].is_string())
                        m_runTokens[board] = j["run_token"].get<std::string>();
                    else
                        m_runTokens.erase(board);  // a server without run checks takes values without one
                    // The empty closure still has work to do: delivering it lowers the pending
                    // count, and finish moves the queue on.
                    finish([] {});
                });
            });
        }
    }

    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done ok, Failed error) override {
        Queue([=, this](Finish finish) { SendUpdate(updates, 0, ok, error, finish); });
    }

    void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults, Entries ok,
                        Failed error) override {
        Read("/v1/boards/" + UrlEncode(statisticName) + "/top?start=" + std::to_string(startPosition) +
                 "&limit=" + std::to_string(maxResults),
             ok, error);
    }

    void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResults, Entries ok,
                                    Failed error) override {
        Read("/v1/boards/" + UrlEncode(statisticName) + "/around/me?limit=" + std::to_string(maxResults), ok,
             error);
    }

    bool NetworkReachable() const override { return !m_unreachable; }
    int PendingRequests() const override { return m_delivery.Pending(); }
    const char* Kind() const override { return "http"; }

private:
    // An ended transfer is noticed at the next tick, so each request in a chain can add about this
    // much delay.
    static constexpr double kPollMs = 20.0;
    // A job ends by handing the game its answer.
    using Finish = std::function<void(std::function<void()>)>;
    using Job = std::function<void(Finish)>;
    using Then = std::function<void(const HttpReply&)>;

    void Queue(Job job) {
        m_delivery.Sent();
        m_jobs.push_back(std::move(job));
        // While a job is active the new one only waits; the active job's finish will start it.
        if (!m_busy) StartNext();
    }

    void StartNext() {
        if (m_jobs.empty()) {
            // Clearing the flag lets the next Queue call start its job directly.
            m_busy = false;
            return;
        }
        // Set before the job runs, because a job can finish inside its own call, as when nobody is
        // logged in, and then re-enters StartNext.
        m_busy = true;
        // Taken off the queue before it is called, so a nested StartNext finds the following job
        // at the front.
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        job([this](std::function<void()> answer) {
            // Delivered before the next job starts, so answers are posted in the order of the
            // requests.
            m_delivery.Deliver(std::move(answer));
            StartNext();
        });
    }

    // Sends updates[i] and calls itself with i + 1 from the answer. Two updates run with i = 0,
    // then 1, and at 2 finish(ok) ends the job; an empty list ends it at once.
    void SendUpdate(std::vector<StatisticUpdate> updates, size_t i, Done ok, Failed error, Finish finish) {
        if (i == updates.size()) return finish(ok);
        const StatisticUpdate& u = updates[i];
        json body = {{"value", u.value}};
        if (auto token = m_runTokens.find(u.statisticName); token != m_runTokens.end()) {
            body["run_token"] = token->second;
            // The token is already in the body, so a repeat after a 503 or a renewal sends it
            // again, while a later update for this board does not.
            m_runTokens.erase(token);  // single use
        }
        Request("PUT", "/v1/boards/" + UrlEncode(u.statisticName) + "/me", body.dump(), true,
                [=, this](const HttpReply& r) {
                    // Ends the chain at the first failure. Updates before it have been sent and
                    // those after it are not.
                    if (r.status != 200) return finish([error, report = ReplyReport(r)] { error(report); });
                    SendUpdate(updates, i + 1, ok, error, finish);
                });
    }

    void Read(const std::string& path, Entries ok, Failed error) {
        Queue([=, this](Finish finish) {
            Request("GET", path, "", true, [=](const HttpReply& r) {
                std::vector<LeaderboardEntry> rows;
                if (r.status != 200) return finish([error, report = ReplyReport(r)] { error(report); });
                if (!ParseLeaderboardEntries(r.body, rows))
                    return finish([error] { error("The leaderboard server sent an unreadable board"); });
                finish([ok, rows = std::move(rows)] { ok(rows); });
            });
        });
    }

    // One request; an expired session is renewed once with the refresh token. A 503 is the
    // server's store away for a moment: asked again after Retry-After, waited out between polls.
    void Request(const std::string& _method, const std::string& _path, const std::string& _body, bool _authorised,
                 Then _then) {
        // Calls back before returning, with no transfer, so callers must be ready for _then to run
        // inside this call.
        if (_authorised && m_session.empty()) return _then({0, "", "Not logged in"});
        Perform(_method, _path, _body, _authorised, [=, this](const HttpReply& _r) {
            // Anything but a renewable 401 goes straight to the caller, including a 401 when there
            // is no refresh token.
            if (!(_authorised && _r.status == 401 && !m_refresh.empty())) return _then(_r);
            Perform("POST", "/v1/auth/refresh", json{{"refresh", m_refresh}}.dump(), false,
                    [=, this](const HttpReply& _renewed) {
                        LeaderboardSession s;
                        // A failed renewal hands back the first 401, not the renewal's own reply.
                        if (_renewed.status != 200 || !ParseSessionReply(_renewed.body, s, false)) return _then(_r);
                        m_session = s.session;
                        m_refresh = s.refresh;
                        // Goes to Perform and not Request, so a second 401 reaches _then without
                        // another renewal. The header is built anew there from the session just
                        // stored.
                        Perform(_method, _path, _body, _authorised, _then);
                    });
        });
    }

    // Fills the only request slot, so it may be called only when no other request is in flight or
    // waiting for a retry. The answer comes later, from Poll.
    void Perform(const std::string& method, const std::string& path, const std::string& body, bool authorised,
                 Then then) {
        HttpRequest request;
        request.method = method;
        request.url = m_settings.baseUrl + path;
        request.body = body;
        request.timeoutMs = static_cast<long>(m_settings.timeoutSeconds * 1000.f);
        if (authorised) request.headers.push_back("Authorization: Bearer " + m_session);
        // Kept as a member so that Poll can send the same request again after a 503.
        m_request = std::move(request);
        m_then = std::move(then);
        m_attempt = 0;
        m_inFlight = std::make_unique<AsyncHttpRequest>(m_request);
    }

    void Poll() {
        if (!m_inFlight) {
            // Nothing in flight means idle when m_then is empty, or waiting out a 503 when it is
            // set.
            if (!m_then || std::chrono::steady_clock::now() < m_retryAt) return;
            m_inFlight = std::make_unique<AsyncHttpRequest>(m_request);  // the 503's wait is over
            return;
        }
        if (!m_inFlight->Done()) return;
        const HttpResult result = m_inFlight->Result();
        // The slot is emptied before the continuation runs, since that may call Perform and fill
        // it again.
        m_inFlight.reset();
        m_unreachable = !result.transferred;
        HttpReply r;
        if (!result.transferred) {
            r.transportError = "Cannot reach the leaderboard server at " + m_settings.baseUrl + ": " + result.error;
        } else {
            r.status = result.status;
            r.body = result.body;
            r.retryAfterSeconds = result.retryAfterSeconds;
        }
        // At 3 retries the fourth 503 in a row is passed on. Returning here keeps m_then set,
        // which marks the request as waiting.
        if (r.status == 503 && m_attempt < m_settings.unavailableRetries) {
            ++m_attempt;
            // The cast is needed because a duration in float seconds does not convert by itself to
            // the clock's own ticks.
            m_retryAt = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<float>(UnavailableRetryWait(m_settings, r)));
            return;
        }
        // Moved to a local because the continuation may call Perform, which overwrites m_then
        // while this one is still running.
        Then then = std::move(m_then);
        // A moved-from std::function has an unspecified state, so it is cleared explicitly; Poll
        // relies on the empty value to mean idle.
        m_then = nullptr;
        then(r);
    }

    LeaderboardDelivery m_delivery;
    HttpLeaderboardSettings m_settings;
    std::string m_playerId, m_session, m_refresh;
    std::map<std::string, std::string> m_runTokens;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_unreachable = false;
    // The one request on its way (or waiting out a 503) and what continues from its answer.
    HttpRequest m_request;
    std::unique_ptr<AsyncHttpRequest> m_inFlight;
    Then m_then;
    int m_attempt = 0;
    std::chrono::steady_clock::time_point m_retryAt;
    long m_timer = 0;
};

}  // namespace

std::unique_ptr<LeaderboardService> MakeHttpLeaderboardService(Engine& engine, HttpLeaderboardSettings settings) {
    return std::make_unique<FetchLeaderboardService>(engine, std::move(settings));
}

}  // namespace gecko
