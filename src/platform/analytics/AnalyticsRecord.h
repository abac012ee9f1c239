#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gecko {

// One named parameter of an event, with the type the analytics service logs it as.
struct EventParameter {
    enum class Type { String, Integer, Double };

    std::string name;
    Type type = Type::String;
    std::string text;      // String
    int64_t integer = 0;   // Integer
    double number = 0.0;   // Double

    static EventParameter String(std::string name, std::string value);
    static EventParameter Integer(std::string name, int64_t value);
    static EventParameter Double(std::string name, double value);

    // The value as the attribution service receives it: plain text.
    std::string ValueText() const;
    bool operator==(const EventParameter&) const = default;
};

// "string", "integer", "double".
const char* TypeName(EventParameter::Type type);

// An event as the sinks keep it: one JSON object per line of the local log and the spool.
struct EventRecord {
    std::string id;       // unique per record, so a collector can drop duplicates
    std::string time;     // UTC, "2026-12-24T06:10:00.123Z"
    std::string session;  // one per launch
    std::string device;   // the random device id made at first launch
    std::string kind;     // "MATCH", "INIT", ...
    std::string name;     // the event name sent to the services
    std::string sink;     // "analytics" or "attribution"
    std::vector<EventParameter> parameters;
};

// One line, no newline: {"id":..,"time":..,"session":..,"device":..,"kind":..,"name":..,"sink":..,
// "parameters":[{"name":..,"type":"string","value":..},..]} (parameters keep their order).
std::string ToJsonLine(const EventRecord& record);
// nullopt (and why, in error) when the line is not a record.
std::optional<EventRecord> ParseJsonLine(std::string_view line, std::string* error = nullptr);

// A new random identifier, 36 lower-case characters 8-4-4-4-12. Drawn from the system's entropy,
// not the game's seeded generator: ids must differ between runs that replay the same taps.
std::string NewUuid();
// Now, in UTC with milliseconds, as ToJsonLine writes it.
std::string UtcTimestamp();

}  // namespace gecko
