/*
 * Turns analytics events into single JSON lines and back, and supplies the ids and UTC times that
 * go with them. The factory functions tie a parameter's value to its type, and the writer and the
 * parser both go by that type, so values keep their types on the way through a file. For malformed
 * text the parser gives back no record and, if asked, the reason.
 */
#include "platform/analytics/AnalyticsRecord.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/Format.h"

namespace gecko {

// Fills only the value field that matches the type. The others keep their defaults, so two
// parameters made from the same name and text compare equal under the defaulted operator==.
EventParameter EventParameter::String(std::string name, std::string value) {
    EventParameter p;
    p.name = std::move(name);
    p.type = Type::String;
    p.text = std::move(value);
    return p;
}

EventParameter EventParameter::Integer(std::string name, int64_t value) {
    EventParameter p;
    p.name = std::move(name);
    p.type = Type::Integer;
    p.integer = value;
    return p;
}

EventParameter EventParameter::Double(std::string name, double value) {
    EventParameter p;
    p.name = std::move(name);
    p.type = Type::Double;
    p.number = value;
    return p;
}

// The String case leaves the switch for the final return, so the function has a result on every
// path.
std::string EventParameter::ValueText() const {
    switch (type) {
        case Type::Integer: return std::to_string(integer);
        case Type::Double: return FormatDoubleShortest(number);
        case Type::String: break;
    }
    return text;
}

const char* TypeName(EventParameter::Type type) {
    switch (type) {
        case EventParameter::Type::Integer: return "integer";
        case EventParameter::Type::Double: return "double";
        case EventParameter::Type::String: break;
    }
    return "string";
}

// ordered_json keeps the keys in the order they are set here, where plain json would sort them by
// name. An indent of -1 adds no line breaks, and those inside texts are escaped, so a record stays
// on one line; reading the spool line by line depends on that.
std::string ToJsonLine(const EventRecord& r) {
    nlohmann::ordered_json j;
    j["id"] = r.id;
    j["time"] = r.time;
    j["session"] = r.session;
    j["device"] = r.device;
    j["kind"] = r.kind;
    j["name"] = r.name;
    j["sink"] = r.sink;
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const EventParameter& p : r.parameters) {
        nlohmann::ordered_json o;
        o["name"] = p.name;
        o["type"] = TypeName(p.type);
        switch (p.type) {
            case EventParameter::Type::String: o["value"] = p.text; break;
            case EventParameter::Type::Integer: o["value"] = p.integer; break;
            case EventParameter::Type::Double: o["value"] = p.number; break;
        }
        params.push_back(std::move(o));
    }
    j["parameters"] = std::move(params);
    // Invalid UTF-8 in a text (a product name from a mod) must not make the line unwritable.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {
// Returns false so that a caller can give the reason and fail in one statement. With a null error
// the reason is dropped.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return Fail(error, std::string("\"") + key + "\" is missing or not a text");
    out = it->get<std::string>();
    return true;
}
}  // namespace

std::optional<EventRecord> ParseJsonLine(std::string_view line, std::string* error) {
    // The last argument turns exceptions off: bad syntax comes back as a discarded value, which is
    // tested next.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    EventRecord r;
    // The chain stops at the first bad key, so error names that one.
    if (!ReadString(j, "id", r.id, error) || !ReadString(j, "time", r.time, error) ||
        !ReadString(j, "session", r.session, error) || !ReadString(j, "kind", r.kind, error) ||
        !ReadString(j, "name", r.name, error) || !ReadString(j, "sink", r.sink, error))
        return std::nullopt;
    if (r.id.empty()) {
        Fail(error, "empty \"id\"");
        return std::nullopt;
    }
    // A missing device is tolerated and leaves the field empty.
    if (auto d = j.find("device"); d != j.end() && d->is_string()) r.device = d->get<std::string>();
    auto params = j.find("parameters");
    if (params == j.end() || !params->is_array()) {
        Fail(error, "\"parameters\" is missing or not a list");
        return std::nullopt;
    }
    for (const nlohmann::json& p : *params) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
            !p["type"].is_string() || !p.contains("value")) {
            Fail(error, "a parameter without name, type and value");
            return std::nullopt;
        }
        const std::string type = p["type"].get<std::string>();
        const nlohmann::json& v = p["value"];
        const std::string name = p["name"].get<std::string>();
        // The declared type and the JSON value must agree: "integer" with 2.5 fails the whole
        // record, while "double" with 2 is accepted and read as 2.0.
        if (type == "string" && v.is_string()) {
            r.parameters.push_back(EventParameter::String(name, v.get<std::string>()));
        } else if (type == "integer" && v.is_number_integer()) {
            r.parameters.push_back(EventParameter::Integer(name, v.get<int64_t>()));
        } else if (type == "double" && v.is_number()) {
            r.parameters.push_back(EventParameter::Double(name, v.get<double>()));
        } else {
            Fail(error, "parameter \"" + name + "\": value does not match its type \"" + type + "\"");
            return std::nullopt;
        }
    }
    return r;
}

std::string NewUuid() {
    // Each thread seeds a generator of its own, once, at its first call, so drawing needs no lock.
    static thread_local std::mt19937_64 gen{[] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        std::mt19937_64 g(seq);
        return g;
    }()};
    uint64_t hi = gen(), lo = gen();
    // Version 4, variant 10.
    hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    // Clears the top two bits and sets them to 10, so the fourth group starts with 8, 9, a or b: a
    // leading f becomes 3, then b.
    lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return buf;
}

std::string UtcTimestamp() {
    using namespace std::chrono;
    // Date and milliseconds both come from this one reading, so they describe the same instant:
    // 1000123 ms after the epoch gives 1970-01-01T00:16:40.123Z.
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

}  // namespace gecko
