/*
 * Turns a status and a body into the JSON answer of a route; both Fail overloads end in Reply, the
 * shorter one taking its code from the status.
 */
#include "server/ServerReply.h"

namespace gecko::server {

// Unlisted statuses fall into two groups: 502 gives "internal", 418 gives "error". The returned
// literals live forever, so callers need not copy them.
const char* CodeFor(int _status) {
  switch (_status) {
    case 400: return "bad_request";
    case 401: return "unauthorized";
    case 404: return "not_found";
    case 405: return "method_not_allowed";
    case 408: return "request_timeout";
    case 409: return "conflict";
    case 411: return "length_required";
    case 413: return "payload_too_large";
    case 429: return "rate_limited";
    case 431: return "header_too_large";
    case 501: return "not_implemented";
    case 503: return "unavailable";
    default: return _status >= 500 ? "internal" : "error";
  }
}

void Reply(httplib::Response& _resp, int _status, const nlohmann::json& _body) {
  _resp.status = _status;
  _resp.set_content(_body.dump(), "application/json");
}

void Fail(httplib::Response& _resp, int _status, const std::string& _message) {
  Fail(_resp, _status, CodeFor(_status), _message);
}

void Fail(httplib::Response& _resp, int _status, const std::string& _code, const std::string& _message) {
  Reply(_resp, _status, nlohmann::json{{"code", _code}, {"message", _message}});
}

}  // namespace gecko::server
