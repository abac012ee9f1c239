#pragma once
// The events the game sends to POST /v1/events: each kind's event name and parameters (names,
// types, order), as the game's analytics manager composes them.
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gecko::server {

// What one POST /v1/events may carry.
constexpr size_t MAX_BATCH_EVENTS = 500;
constexpr size_t MAX_BATCH_BYTES = 256 * 1024;

// One event as the stores keep it, with what the statistics need taken out of it.
struct StoredEvent {
  std::string id;
  std::string time;     // "2026-12-24T06:10:00.123Z", as the client wrote it
  std::string day;      // its first ten characters
  std::string session;
  std::string device;
  std::string player;   // the device id, or the session when a client sends none
  std::string kind;
  std::string name;
  std::string sink;     // "analytics" or "attribution"
  std::string parameters;  // the parameters' JSON, as received
  // A story MATCH of the analytics sink: the stage (1-based) and level it was sent at.
  int stage = 0;
  int level = 0;
};

// Event name per kind ("MATCH" -> "match"): the names the game's manager asset authors.
std::map<std::string, std::string> DefaultEventNames();
// The names from a manager asset ({"m_analyticsEvents": [{"m_analyticsEventType": 5,
// "m_eventName": "match"}, ..]}), or nullopt with the reason.
std::optional<std::map<std::string, std::string>> ReadEventNames(const std::string& _path, std::string& _error);

// Events older than this or further ahead than that (by the server's clock) are refused.
constexpr int64_t MAX_EVENT_AGE_MS = 30LL * 86'400'000;
constexpr int64_t MAX_EVENT_AHEAD_MS = 86'400'000;

struct RefusedEvent {
  size_t index;  // in the batch as sent
  std::string reason;
};

struct BatchCheck {
  std::vector<StoredEvent> events;    // the valid ones, in order
  std::vector<RefusedEvent> refused;  // the others, each with its reason
};

// Every event of `_events` (a JSON array) against the schema, at `_nowMs`.
BatchCheck CheckEvents(const nlohmann::json& _events, const std::map<std::string, std::string>& _names,
                       int64_t _nowMs);
// Milliseconds since the epoch of "2026-12-24T06:10:00.123Z", or none for text that is not a
// real UTC date and time of the years 1970 to 9999.
std::optional<int64_t> ParseUtcTime(const std::string& _text);

}  // namespace gecko::server
