#include "platform/leaderboard/LeaderboardHttp.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace gecko {

using nlohmann::json;

// Board names in a path: everything but the unreserved characters percent-encoded.
std::string UrlEncode(const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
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

}  // namespace gecko
