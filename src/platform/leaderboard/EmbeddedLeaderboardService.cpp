/*
 * Answers leaderboard requests from a board store on this device instead of over a network. Each
 * request works on the store at once, inside the call, and only the answer is postponed: it is
 * handed to the delivery object as a closure. Login comes first, because submitting values and
 * asking for the rows around the player need the player id that the login answer sets. Rows read
 * back are range-checked before their 64-bit numbers are narrowed to int.
 */
#include <limits>
#include <random>

#include "platform/core/Log.h"
#include "platform/leaderboard/LeaderboardDelivery.h"
#include "platform/leaderboard/LeaderboardService.h"
#include "board/SqliteBoardStore.h"

namespace gecko {

// Draws one hex digit at a time, four random bits each, so 32 digits carry 128 bits. The modulo is
// even because 16 divides the generator's range. Zero or fewer digits give an empty string.
std::string RandomHexId(int digits) {
    static const char* kHex = "0123456789abcdef";
    std::random_device rd;
    std::string s;
    for (int i = 0; i < digits; ++i) s += kHex[rd() % 16];
    return s;
}

namespace {

// Wall-clock time, which still means something after a restart, unlike a steady clock. It can jump
// backwards when the system clock is set.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Rows out of range are logged and left out, so the result can be shorter than the input. The
// others keep their stored position, which may leave a gap in the numbering.
std::vector<LeaderboardEntry> ToEntries(const std::vector<board::BoardEntry>& rows, const std::string& source) {
    std::vector<LeaderboardEntry> out;
    out.reserve(rows.size());
    for (const board::BoardEntry& r : rows)
        if (LeaderboardRowInRange(r.position, r.value, r.player_id, source))
            out.push_back({static_cast<int>(r.position), r.player_id, r.display_name, static_cast<int>(r.value)});
    return out;
}

// This device's runs on a local board: the same store and order as gecko-server, answered
// on the next frame like a remote service would.
class EmbeddedLeaderboardService : public LeaderboardService {
public:
    EmbeddedLeaderboardService(Engine& engine, std::unique_ptr<board::SqliteBoardStore> store, const std::string& dbPath)
        : m_delivery(engine), m_store(std::move(store)), m_source("The local board " + dbPath) {}

    void LoginWithCustomId(const std::string& customId, bool createAccount, Done ok, Failed error) override {
        // Every path after Sent, here and in the other requests, ends in exactly one Deliver; a
        // new early return must keep that pairing.
        m_delivery.Sent();
        std::optional<board::PlayerRecord> p = m_store->FindOrCreatePlayer(customId, createAccount, RandomHexId(), "");
        if (!p) {
            m_delivery.Deliver([error] { error("No account for this device on the local board"); });
            return;
        }
        // The id is set inside the delivered closure, so IsClientLoggedIn stays false until the
        // answer arrives. A request made straight after this call is still treated as not logged
        // in.
        m_delivery.Deliver([this, id = p->player_id, ok] {
            m_playerId = id;
            ok();
        });
    }
    bool IsClientLoggedIn() const override { return !m_playerId.empty(); }
    const std::string& PlayerId() const override { return m_playerId; }

    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done ok, Failed error) override {
        m_delivery.Sent();
        if (!IsClientLoggedIn()) {
            m_delivery.Deliver([error] { error("Not logged in"); });
            return;
        }
        // Values are submitted one by one and the first failure ends the request. For 5, -1, 7 the
        // 5 has been submitted, the error is delivered and the 7 is not tried. An empty list
        // succeeds.
        for (const StatisticUpdate& u : updates) {
            if (u.value < 0) {
                m_delivery.Deliver([error, u] { error("Value out of range for " + u.statisticName); });
                return;
            }
            board::SubmitResult r = m_store->Submit(u.statisticName, m_playerId, u.value, NowMs(), "");
            if (r.status != board::SubmitStatus::Ok) {
                m_delivery.Deliver([error] { error("The local board could not store the value"); });
                return;
            }
        }
        m_delivery.Deliver(ok);
    }

    void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults, Entries ok,
                        Failed error) override {
        m_delivery.Sent();
        // Positions count from 0. A request for 100 rows is accepted, one for 101 is refused.
        if (statisticName.empty() || maxResults < 1 || maxResults > 100 || startPosition < 0) {
            m_delivery.Deliver([error, statisticName] { error("Bad board request for \"" + statisticName + "\""); });
            return;
        }
        // The rows are read now, so a value submitted before the answer arrives is not in it. The
        // closure owns them, because this local is gone by then.
        std::vector<LeaderboardEntry> rows = ToEntries(m_store->Top(statisticName, startPosition, maxResults), m_source);
        m_delivery.Deliver([ok, rows = std::move(rows)] { ok(rows); });
    }

    void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResults, Entries ok,
                                    Failed error) override {
        m_delivery.Sent();
        // Without a login there is no player to centre on, so that case gets the same refusal as a
        // bad argument.
        if (!IsClientLoggedIn() || statisticName.empty() || maxResults < 1 || maxResults > 100) {
            m_delivery.Deliver([error, statisticName] { error("Bad board request for \"" + statisticName + "\""); });
            return;
        }
        std::vector<LeaderboardEntry> rows = ToEntries(m_store->Around(statisticName, m_playerId, maxResults).entries, m_source);
        m_delivery.Deliver([ok, rows = std::move(rows)] { ok(rows); });
    }

    int PendingRequests() const override { return m_delivery.Pending(); }
    const char* Kind() const override { return "embedded"; }

private:
    LeaderboardDelivery m_delivery;
    std::unique_ptr<board::SqliteBoardStore> m_store;
    // Empty means not logged in.
    std::string m_playerId;
    std::string m_source;  // names the file in refusals
};

}  // namespace

bool LeaderboardRowInRange(int64_t position, int64_t value, const std::string& playerId, const std::string& _source) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    // Takes 64-bit numbers so that the test comes before any narrowing: 2147483647 passes and
    // 2147483648 is refused.
    if (position >= 0 && position <= kMax && value >= 0 && value <= kMax) return true;
    Log::Error(_source + ": refused the row of player \"" + playerId + "\" (position " + std::to_string(position) +
               ", value " + std::to_string(value) + "): out of range (0 to " + std::to_string(kMax) + ")");
    return false;
}

std::unique_ptr<LeaderboardService> MakeEmbeddedLeaderboardService(Engine& engine, const std::string& dbPath,
                                                                   std::string& error) {
    std::unique_ptr<board::SqliteBoardStore> store = board::SqliteBoardStore::Open(dbPath, error, 1);
    // A null result means the board could not be opened; error was handed to Open for the reason.
    if (!store) return nullptr;
    return std::make_unique<EmbeddedLeaderboardService>(engine, std::move(store), dbPath);
}

}  // namespace gecko
