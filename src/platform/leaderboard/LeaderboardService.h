#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gecko {

class Engine;

// One row of a board as the service lists it, best first.
struct LeaderboardEntry {
    int position = 0;  // 0-based
    std::string playerId;
    std::string displayName;
    int value = 0;
};

// A stored or received row whose position or value does not fit the game's int is refused
// (logged under _source, left out): a cast would show it as a negative number ranked first.
bool LeaderboardRowInRange(int64_t position, int64_t value, const std::string& playerId, const std::string& _source);

// A gecko-server login or refresh reply: the session, the refresh token and (on a login) the
// player id, each a text; false when any is missing or of another type.
struct LeaderboardSession {
    std::string session, refresh, playerId;
};
bool ParseSessionReply(const std::string& body, LeaderboardSession& out, bool needPlayer);

// A gecko-server board reply ({"entries": [...]}) as rows; false when it is no board at all.
bool ParseLeaderboardEntries(const std::string& body, std::vector<LeaderboardEntry>& out);

struct StatisticUpdate {
    std::string statisticName;
    int value = 0;
};

// The leaderboard's backend: log in with a custom id, ask whether logged in, update statistics,
// read a board from a start position or around the player. Every request answers exactly once,
// through its success or its error callback, on the main thread at the start of a later frame
// (never inside the call), so a frame never waits for the network.
class LeaderboardService {
public:
    using Done = std::function<void()>;
    using Entries = std::function<void(const std::vector<LeaderboardEntry>&)>;
    using Failed = std::function<void(const std::string& report)>;

    virtual ~LeaderboardService() = default;

    virtual void LoginWithCustomId(const std::string& customId, bool createAccount, Done ok, Failed error) = 0;
    virtual bool IsClientLoggedIn() const = 0;
    // The service's id of the logged-in player; empty before the login.
    virtual const std::string& PlayerId() const = 0;
    virtual void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done ok, Failed error) = 0;
    virtual void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults, Entries ok,
                                Failed error) = 0;
    virtual void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResults, Entries ok,
                                            Failed error) = 0;

    // A run is about to start; a service that checks runs asks for its tokens now.
    virtual void BeginRun() {}
    // False once the service could not reach its backend at all (until it next does).
    virtual bool NetworkReachable() const { return true; }
    // Requests sent whose answer has not been delivered yet.
    virtual int PendingRequests() const = 0;
    virtual const char* Kind() const = 0;
};

// The board on this device: the board library's SQLite store on a file (created when missing).
// Null, with error set, when the file cannot be opened.
std::unique_ptr<LeaderboardService> MakeEmbeddedLeaderboardService(Engine& engine, const std::string& dbPath,
                                                                   std::string& error);

struct HttpLeaderboardSettings {
    std::string baseUrl;  // "http://127.0.0.1:8080"
    std::string appKey;
    float timeoutSeconds = 4.f;  // a whole request; connecting gets half
    // A 503 (the server's store away) is sent again this many times, after the reply's
    // Retry-After (at most the longest wait) or the default wait when it gives none.
    int unavailableRetries = 3;
    float defaultRetryWaitSeconds = 2.f;
    float longestRetryWaitSeconds = 30.f;
};

// gecko-server over HTTP (libcurl on a worker thread; the browser's fetch in a page).
std::unique_ptr<LeaderboardService> MakeHttpLeaderboardService(Engine& engine, HttpLeaderboardSettings settings);

}  // namespace gecko
