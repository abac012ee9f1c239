#pragma once

#include <string>
#include <vector>

#include "platform/leaderboard/LeaderboardService.h"

namespace gecko {

// What the HTTP leaderboard clients (desktop and browser) share of gecko-server's /v1 API.
struct HttpReply {
    long status = 0;  // 0: no answer at all (see transportError)
    std::string body;
    std::string transportError;
};

// Board names in a path: everything but the unreserved characters percent-encoded.
std::string UrlEncode(const std::string& s);
// What went wrong, in one line for the log: the server's own code and message when it sent one.
std::string ReplyReport(const HttpReply& r);
// The rows of a /top or /around answer; false when the body is not a board.
bool ParseEntries(const std::string& body, std::vector<LeaderboardEntry>& out);

}  // namespace gecko
