#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/leaderboard/LeaderboardDelivery.h"
#include "platform/leaderboard/LeaderboardService.h"

namespace gecko {

namespace {

using nlohmann::json;

struct HttpReply {
    long status = 0;  // 0: no answer at all (see transportError)
    std::string body;
    std::string transportError;
};

size_t CollectBody(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    // Answers of this API are small; a runaway one is cut off rather than kept.
    if (body->size() > 1 << 20) return 0;
    body->append(data, size * count);
    return size * count;
}

int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

std::string UrlEncode(CURL* curl, const std::string& s) {
    char* e = curl_easy_escape(curl, s.c_str(), static_cast<int>(s.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

// What went wrong, in one line for the log: the server's own code and message when it sent one.
std::string Report(const HttpReply& r) {
    if (r.status == 0) return r.transportError;
    std::string out = "HTTP " + std::to_string(r.status);
    json j = json::parse(r.body, nullptr, false);
    if (j.is_object() && j.contains("message") && j["message"].is_string()) {
        if (j.contains("code") && j["code"].is_string()) out += " " + j["code"].get<std::string>();
        out += ": " + j["message"].get<std::string>();
    }
    return out;
}

bool ParseEntries(const std::string& body, std::vector<LeaderboardEntry>& out) {
    json j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return false;
    for (const json& e : j["entries"]) {
        if (!e.is_object()) return false;
        LeaderboardEntry row;
        row.position = e.value("position", 0);
        row.playerId = e.value("player_id", std::string());
        row.displayName = e.value("display_name", std::string());
        row.value = static_cast<int>(e.value("value", int64_t{0}));
        out.push_back(std::move(row));
    }
    return true;
}

class HttpLeaderboardService : public LeaderboardService {
public:
    HttpLeaderboardService(Engine& engine, HttpLeaderboardSettings settings)
        : m_delivery(engine), m_settings(std::move(settings)) {
        while (!m_settings.baseUrl.empty() && m_settings.baseUrl.back() == '/') m_settings.baseUrl.pop_back();
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_worker = std::thread([this] { Work(); });
    }

    ~HttpLeaderboardService() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_stopFlag = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    void LoginWithCustomId(const std::string& customId, bool createAccount, Done ok, Failed error) override {
        json body = {{"app_key", m_settings.appKey}, {"custom_id", customId}, {"create", createAccount}};
        Send([this, body = body.dump(), ok, error](CURL* curl) -> std::function<void()> {
            HttpReply r = Request(curl, "POST", "/v1/auth/custom", body, false);
            json j = json::parse(r.body, nullptr, false);
            if (r.status != 200 || !j.is_object() || !j.contains("session") || !j.contains("player_id"))
                return [error, report = Report(r)] { error(report); };
            m_session = j.value("session", std::string());
            m_refresh = j.value("refresh", std::string());
            return [this, id = j.value("player_id", std::string()), ok] {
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
            Send([this, board = std::string(board), body = body.dump()](CURL* curl) -> std::function<void()> {
                HttpReply r = Request(curl, "POST", "/v1/runs", body, true);
                json j = json::parse(r.body, nullptr, false);
                if (r.status == 200 && j.is_object() && j.contains("run_token") && j["run_token"].is_string())
                    m_runTokens[board] = j["run_token"].get<std::string>();
                else
                    m_runTokens.erase(board);  // a server without run checks takes values without one
                return [] {};
            });
        }
    }

    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done ok, Failed error) override {
        Send([this, updates, ok, error](CURL* curl) -> std::function<void()> {
            for (const StatisticUpdate& u : updates) {
                json body = {{"value", u.value}};
                auto token = m_runTokens.find(u.statisticName);
                if (token != m_runTokens.end()) {
                    body["run_token"] = token->second;
                    m_runTokens.erase(token);  // single use
                }
                HttpReply r =
                    Request(curl, "PUT", "/v1/boards/" + UrlEncode(curl, u.statisticName) + "/me", body.dump(), true);
                if (r.status != 200) return [error, report = Report(r)] { error(report); };
            }
            return ok;
        });
    }

    void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults, Entries ok,
                        Failed error) override {
        Send([=, this](CURL* curl) {
            return Read(curl,
                        "/v1/boards/" + UrlEncode(curl, statisticName) + "/top?start=" + std::to_string(startPosition) +
                            "&limit=" + std::to_string(maxResults),
                        ok, error);
        });
    }

    void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResults, Entries ok,
                                    Failed error) override {
        Send([=, this](CURL* curl) {
            return Read(curl,
                        "/v1/boards/" + UrlEncode(curl, statisticName) + "/around/me?limit=" + std::to_string(maxResults),
                        ok, error);
        });
    }

    bool NetworkReachable() const override { return !m_unreachable.load(); }
    int PendingRequests() const override { return m_delivery.Pending(); }
    const char* Kind() const override { return "http"; }

private:
    // Runs on the worker; returns what the main thread does with the answer.
    using Job = std::function<std::function<void()>(CURL*)>;

    void Send(Job job) {
        m_delivery.Sent();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    void Work() {
        CURL* curl = curl_easy_init();
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping) break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            std::function<void()> answer =
                curl ? job(curl) : std::function<void()>([] {});
            m_delivery.Deliver(std::move(answer));
        }
        if (curl) curl_easy_cleanup(curl);
    }

    std::function<void()> Read(CURL* curl, const std::string& path, const Entries& ok, const Failed& error) {
        HttpReply r = Request(curl, "GET", path, "", true);
        std::vector<LeaderboardEntry> rows;
        if (r.status != 200) return [error, report = Report(r)] { error(report); };
        if (!ParseEntries(r.body, rows)) return [error] { error("The leaderboard server sent an unreadable board"); };
        return [ok, rows = std::move(rows)] { ok(rows); };
    }

    // One request; an expired session is renewed once with the refresh token.
    HttpReply Request(CURL* curl, const std::string& method, const std::string& path, const std::string& body,
                      bool authorised) {
        if (authorised && m_session.empty()) return {0, "", "Not logged in"};
        HttpReply r = Perform(curl, method, path, body, authorised);
        if (authorised && r.status == 401 && !m_refresh.empty()) {
            HttpReply renewed = Perform(curl, "POST", "/v1/auth/refresh", json{{"refresh", m_refresh}}.dump(), false);
            json j = json::parse(renewed.body, nullptr, false);
            if (renewed.status == 200 && j.is_object() && j.contains("session")) {
                m_session = j.value("session", std::string());
                m_refresh = j.value("refresh", std::string());
                r = Perform(curl, method, path, body, authorised);
            }
        }
        return r;
    }

    HttpReply Perform(CURL* curl, const std::string& method, const std::string& path, const std::string& body,
                      bool authorised) {
        HttpReply r;
        const std::string url = m_settings.baseUrl + path;
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        const long timeoutMs = static_cast<long>(m_settings.timeoutSeconds * 1000.f);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs / 2);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_stopFlag);
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        const std::string bearer = "Authorization: Bearer " + m_session;
        if (authorised) headers = curl_slist_append(headers, bearer.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (method != "GET") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        const CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        if (rc != CURLE_OK) {
            r.body.clear();
            r.transportError = std::string("Cannot reach the leaderboard server at ") + m_settings.baseUrl + ": " +
                               curl_easy_strerror(rc);
            m_unreachable = true;
            return r;
        }
        m_unreachable = false;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
        return r;
    }

    LeaderboardDelivery m_delivery;
    HttpLeaderboardSettings m_settings;
    std::string m_playerId;  // main thread

    // Worker thread only.
    std::string m_session, m_refresh;
    std::map<std::string, std::string> m_runTokens;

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
