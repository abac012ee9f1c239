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
    int retryAfterSeconds = -1;  // the reply's Retry-After in seconds, -1 without one
};

// Board names in a path: everything but the unreserved characters percent-encoded.
std::string UrlEncode(const std::string& s);
// What went wrong, in one line for the log: the server's own code and message when it sent one.
std::string ReplyReport(const HttpReply& r);
// How long to wait before asking again after a 503: the reply's Retry-After (at most the
// longest wait) or the default wait. Both clients ask again settings.unavailableRetries times.
float UnavailableRetryWait(const HttpLeaderboardSettings& settings, const HttpReply& reply);

}  // namespace gecko
