/*
 * Turns server replies into values and error text, and builds URL parts, for both HTTP clients.
 * The functions keep no state and can run on any thread that owns their arguments. JSON is parsed
 * with exceptions off and every type is tested before it is read, so malformed input ends in a
 * false result or a plainer report.
 */
#include "platform/leaderboard/LeaderboardHttp.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace gecko {

using nlohmann::json;

// Board names in a path: everything but the unreserved characters percent-encoded.
std::string UrlEncode(const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned because isalnum needs a non-negative value and the index c >> 4 must stay
    // within 0 to 15.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low: a space is 0x20, giving "2" and "0", so "Score
            // Leaderboard" becomes "Score%20Leaderboard".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// What went wrong, in one line for the log: the server's own code and message when it sent one.
std::string ReplyReport(const HttpReply& r) {
    if (r.status == 0) return r.transportError;
    std::string out = "HTTP " + std::to_string(r.status);
    json j = json::parse(r.body, nullptr, false);
    // The code is added only beside a message. Status 403 with code "x" and message "no" reads
    // "HTTP 403 x: no"; a body that is not such JSON leaves "HTTP 403".
    if (j.is_object() && j.contains("message") && j["message"].is_string()) {
        if (j.contains("code") && j["code"].is_string()) out += " " + j["code"].get<std::string>();
        out += ": " + j["message"].get<std::string>();
    }
    return out;
}

// With the default settings, a Retry-After of 120 waits 30 seconds, 5 waits 5, 0 asks again at
// once, and -1 waits 2.
float UnavailableRetryWait(const HttpLeaderboardSettings& settings, const HttpReply& reply) {
    return reply.retryAfterSeconds >= 0
               ? std::min(static_cast<float>(reply.retryAfterSeconds), settings.longestRetryWaitSeconds)
               : settings.defaultRetryWaitSeconds;
}

bool ParseSessionReply(const std::string& body, LeaderboardSession& out, bool needPlayer) {
    json j = json::parse(body, nullptr, false);
    // Texts only: reading another type would throw on the worker and end the game.
    auto text = [&j](const char* key, std::string& to, bool needed) {
        // An absent optional text passes and leaves its target untouched; a present one of another
        // type fails even when optional.
        if (!j.contains(key)) return !needed;
        if (!j[key].is_string()) return false;
        to = j[key].get<std::string>();
        return true;
    };
    // The object test comes first because the lookups by key need an object. On false, out may be
    // partly filled.
    return j.is_object() && text("session", out.session, true) && text("refresh", out.refresh, false) &&
           text("player_id", out.playerId, needPlayer);
}

// Rows are appended to out, and a false result can leave rows from before the bad entry in it.
bool ParseLeaderboardEntries(const std::string& body, std::vector<LeaderboardEntry>& out) {
    json j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return false;
    for (const json& e : j["entries"]) {
        if (!e.is_object()) return false;
        const json* position = e.contains("position") ? &e["position"] : nullptr;
        const json* value = e.contains("value") ? &e["value"] : nullptr;
        // A missing field falls back to 0 or an empty text below, but one of the wrong type
        // rejects the whole board.
        if ((position && !position->is_number_integer()) || (value && !value->is_number_integer())) return false;
        const json* id = e.contains("player_id") ? &e["player_id"] : nullptr;
        const json* name = e.contains("display_name") ? &e["display_name"] : nullptr;
        if ((id && !id->is_string()) || (name && !name->is_string())) return false;
        // Unsigned beyond int64 reads as negative here and is refused with the rest.
        const int64_t p = position ? position->get<int64_t>() : 0;
        const int64_t v = value ? value->get<int64_t>() : 0;
        LeaderboardEntry row;
        row.playerId = id ? id->get<std::string>() : std::string();
        // Checked while still 64 bits wide, before the casts to int. A refused row is skipped and
        // the rest of the board is kept.
        if (!LeaderboardRowInRange(p, v, row.playerId, "The leaderboard server")) continue;
        row.position = static_cast<int>(p);
        row.displayName = name ? name->get<std::string>() : std::string();
        row.value = static_cast<int>(v);
        out.push_back(std::move(row));
    }
    return true;
}

}  // namespace gecko
