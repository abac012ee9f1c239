/*
 * Decides which events of a batch are fit to store. CheckEvents runs CheckOne on each element and
 * sorts the results into valid events and refusals. CheckOne validates the envelope fields, then
 * looks the kind up in the Schema table and compares the parameters with the shapes allowed there,
 * filling a StoredEvent as it goes. The accepted event names come from the caller's map, built by
 * DefaultEventNames or ReadEventNames, both of which draw their kinds from the same table.
 */
#include "server/EventSchema.h"

#include <fstream>

namespace gecko::server {
namespace {

using nlohmann::json;

constexpr size_t MAX_ID = 64;
constexpr size_t MAX_TEXT = 2048;

enum class Type { String, Integer, Double };
struct Param {
  const char* name;
  Type type;
};
// Parameters are an ordered list, not a set: ShapeMatches compares them by index.
struct Shape {
  std::vector<Param> params;
};
// A kind may have several shapes, and matching one of them is enough. The attribution flag says
// whether the kind may also arrive with the attribution sink.
struct KindSchema {
  const char* kind;
  int number;  // the kind's value in the manager asset
  bool attribution;
  std::vector<Shape> shapes;
};

Shape AllStrings(std::initializer_list<const char*> _names) {
  Shape s;
  for (const char* n : _names) s.params.push_back({n, Type::String});
  return s;
}

// Built once, on first use; FindKind returns pointers into it, which stay valid because it is
// const and static. Names are compared exactly, so a spelling such as "activtiy_date" is part of
// the format and must stay as the client sends it. Shape order matters too: CheckOne relies on the
// purchase shape being the first of its kind.
const std::vector<KindSchema>& Schema() {
  static const std::vector<KindSchema> schema = {
      {"GLOBAL", 0, false,
       {AllStrings({"event_id", "timestamp", "activtiy_date", "activtiy_hour", "session_id", "session_number",
                    "user_id", "schema_version"})}},
      {"INIT", 1, false, {Shape{{{"country", Type::String}, {"platform", Type::String}, {"wallet_coin", Type::Double}}}}},
      {"CLIENT_INIT", 2, false,
       {AllStrings({"bundle_id", "client_game_version", "device_name", "device_language", "device_ram", "device_cores",
                    "device_type", "os_version", "timezone", "analytics_sdk_version"})}},
      {"SESSION", 3, false, {Shape{{{"session_length", Type::Integer}, {"wallet_coin", Type::Double}}}}},
      // The equipped-skin event goes out under this kind's name, with its own parameters.
      {"VIRTUAL_CURRENCY_PURCHASE", 4, true,
       {Shape{{{"currency_name", Type::String}, {"currency_amount", Type::Double}, {"product_family", Type::String},
               {"product_id", Type::String}}},
        AllStrings({"Skin_name", "size", "speed", "energy_multiplier", "node_speed"})}},
      {"MATCH", 5, true,
       {AllStrings({"game_mode", "end_reason", "game_tier", "game_level"}),
        AllStrings({"game_mode", "score", "distance", "wallet_post_match", "game_tier"})}},
      {"FTUE", 6, true,
       {Shape{{{"ftue_version", Type::String}, {"ftue_step", Type::Integer}, {"ftue_step_description", Type::String}}}}},
      {"CTA_DONATION", 7, true, {AllStrings({"cta_id", "cta_event", "cta_link", "cta_location"})}},
      {"RATING", 8, true, {AllStrings({"rating_id", "location", "event_name", "event_type"})}},
  };
  return schema;
}

const KindSchema* FindKind(const std::string& _kind) {
  for (const auto& k : Schema())
    if (_kind == k.kind) return &k;
  return nullptr;
}

// A whole number such as 5 passes as a Double, but 5.0 does not pass as an Integer. Text is
// limited in bytes, not characters.
bool TypeMatches(Type _type, const json& _value) {
  switch (_type) {
    case Type::String: return _value.is_string() && _value.get_ref<const std::string&>().size() <= MAX_TEXT;
    case Type::Integer: return _value.is_number_integer();
    case Type::Double: return _value.is_number();
  }
  return false;
}

// The attribution copy carries the same keys with every value as text.
bool ShapeMatches(const Shape& _shape, const json& _params, bool _asText) {
  // Equal counts refuse missing and extra parameters at once, and keep the index below inside both
  // lists.
  if (_params.size() != _shape.params.size()) return false;
  for (size_t i = 0; i < _shape.params.size(); ++i) {
    const json& p = _params[i];
    const Param& want = _shape.params[i];
    Type type = _asText ? Type::String : want.type;
    const char* typeName = type == Type::String ? "string" : type == Type::Integer ? "integer" : "double";
    // The object test must come first, because value() throws on anything else. A missing name or
    // type reads as null, which equals no string and so fails the match.
    if (!p.is_object() || p.value("name", json()) != want.name || p.value("type", json()) != typeName ||
        !p.contains("value") || !TypeMatches(type, p["value"]))
      return false;
  }
  return true;
}

bool IsIdText(const std::string& _text) {
  if (_text.empty() || _text.size() > MAX_ID) return false;
  for (char c : _text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

// The month indexes the table, so it must be 1 to 12; ParseUtcTime tests that before it calls.
// 2000 is a leap year, 2100 is not.
int DaysInMonth(int _year, int _month) {
  static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (_year % 4 == 0 && _year % 100 != 0) || _year % 400 == 0;
  return _month == 2 && leap ? 29 : DAYS[_month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t _y, int _m, int _d) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before. For 1970-01-01 that gives year 1969, era 4, year of era 369 and day of
  // year 306; doe is 135080, and 4 * 146097 + 135080 - 719468 is 0.
  _y -= _m <= 2;
  const int64_t era = (_y >= 0 ? _y : _y - 399) / 400;
  const int64_t yoe = _y - era * 400;
  const int64_t doy = (153 * (_m + (_m > 2 ? -3 : 9)) + 2) / 5 + _d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// "12" -> 12; anything else -> 0.
int SmallNumber(const std::string& _text) {
  // Six digits at most, so the sum cannot overflow an int. Callers cannot tell "0" from bad text,
  // which suits stages and levels that start at 1.
  if (_text.empty() || _text.size() > 6) return 0;
  int v = 0;
  for (char c : _text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

// A story match's stage ("stage2") and level ("3_stage2_5").
void TakeStoryProgress(const json& _params, StoredEvent& _e) {
  if (_params.size() != 4 || _params[0]["value"] != "story") return;
  const std::string tier = _params[2]["value"];
  const std::string level = _params[3]["value"];
  if (tier.rfind("stage", 0) != 0) return;
  int stage = SmallNumber(tier.substr(5));
  // The level is what precedes the first underscore: "3_stage2_5" gives 3. Without an underscore
  // the whole text is taken. Stage and level are set together or both stay 0.
  int lvl = SmallNumber(level.substr(0, level.find('_')));
  if (stage > 0 && lvl > 0) {
    _e.stage = stage;
    _e.level = lvl;
  }
}

// Returns an empty string when the event is valid, otherwise the reason. _out is filled along the
// way, so after an error it is only partly set and must be dropped.
std::string CheckOne(const json& _e, const std::map<std::string, std::string>& _names, int64_t _nowMs,
                     StoredEvent& _out) {
  if (!_e.is_object()) return "an event must be a JSON object";
  // These fields are proven present and textual here, so the plain reads below cannot hit a
  // missing key or a wrong type.
  for (const char* key : {"id", "time", "session", "kind", "name", "sink"})
    if (!_e.contains(key) || !_e[key].is_string()) return std::string("\"") + key + "\" must be a text";
  _out.id = _e["id"];
  if (!IsIdText(_out.id)) return "\"id\" must be 1 to 64 letters, digits, '-' or '_'";
  _out.time = _e["time"];
  auto at = ParseUtcTime(_out.time);
  if (!at) return "event " + _out.id + ": \"time\" must be a real UTC time as 2026-12-24T06:10:00.123Z";
  if (*at < _nowMs - MAX_EVENT_AGE_MS || *at > _nowMs + MAX_EVENT_AHEAD_MS)
    return "event " + _out.id + ": \"time\" is more than 30 days past or a day ahead";
  _out.day = _out.time.substr(0, 10);
  _out.session = _e["session"];
  if (_out.session.size() > MAX_ID) return "event " + _out.id + ": \"session\" over 64 characters";
  if (_e.contains("device")) {
    if (!_e["device"].is_string() || _e["device"].get_ref<const std::string&>().size() > MAX_ID)
      return "event " + _out.id + ": \"device\" must be a text of at most 64 characters";
    _out.device = _e["device"];
  }
  _out.player = _out.device.empty() ? _out.session : _out.device;
  _out.kind = _e["kind"];
  _out.name = _e["name"];
  _out.sink = _e["sink"];
  const KindSchema* kind = FindKind(_out.kind);
  if (!kind) return "event " + _out.id + ": unknown kind \"" + _out.kind + "\"";
  auto name = _names.find(_out.kind);
  // A kind that is absent from the names map is refused just like one with the wrong name.
  if (name == _names.end() || name->second != _out.name)
    return "event " + _out.id + ": unknown event name \"" + _out.name + "\" for " + _out.kind;
  bool attribution = _out.sink == "attribution";
  if (!attribution && _out.sink != "analytics") return "event " + _out.id + ": \"sink\" must be analytics or attribution";
  if (attribution && !kind->attribution) return "event " + _out.id + ": " + _out.kind + " is not sent to attribution";
  if (!_e.contains("parameters") || !_e["parameters"].is_array())
    return "event " + _out.id + ": \"parameters\" must be a list";
  const json& params = _e["parameters"];
  // The skin event is never an attribution copy; only the first purchase shape is.
  size_t shapes = attribution && _out.kind == "VIRTUAL_CURRENCY_PURCHASE" ? 1 : kind->shapes.size();
  bool matched = false;
  for (size_t i = 0; i < shapes && !matched; ++i) matched = ShapeMatches(kind->shapes[i], params, attribution);
  if (!matched) return "event " + _out.id + ": parameters do not match " + _out.kind + " (names, types or order)";
  // Written out again from the parsed value, so the whitespace of the request is not kept.
  _out.parameters = params.dump();
  // Only the analytics copy carries progress, so a match sent to both sinks is not counted twice.
  if (_out.kind == "MATCH" && !attribution) TakeStoryProgress(params, _out);
  return {};
}

}  // namespace

// Each kind's name in lower case: "CTA_DONATION" gives "cta_donation".
std::map<std::string, std::string> DefaultEventNames() {
  std::map<std::string, std::string> names;
  for (const auto& k : Schema()) {
    std::string n = k.kind;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names[k.kind] = n;
  }
  return names;
}

std::optional<std::map<std::string, std::string>> ReadEventNames(const std::string& _path, std::string& _error) {
  std::ifstream in(_path);
  if (!in) {
    _error = _path + ": cannot be read";
    return std::nullopt;
  }
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("m_analyticsEvents") || !j["m_analyticsEvents"].is_array()) {
    _error = _path + ": not a manager asset with an \"m_analyticsEvents\" list";
    return std::nullopt;
  }
  std::map<std::string, std::string> names;
  for (const json& e : j["m_analyticsEvents"]) {
    if (!e.is_object() || !e.contains("m_analyticsEventType") || !e["m_analyticsEventType"].is_number_integer() ||
        !e.contains("m_eventName") || !e["m_eventName"].is_string()) {
      _error = _path + ": an entry of \"m_analyticsEvents\" lacks its type or name";
      return std::nullopt;
    }
    int number = e["m_analyticsEventType"];
    // Entries whose number is not in the table are skipped without an error. A kind the asset does
    // not list gets no name, and CheckOne then refuses its events.
    for (const auto& k : Schema())
      if (k.number == number && !names.count(k.kind)) names[k.kind] = e["m_eventName"];  // the first entry wins
  }
  return names;
}

std::optional<int64_t> ParseUtcTime(const std::string& _t) {
  // The bounds test makes it safe to ask for digits past the end of the text.
  auto digits = [&](size_t _from, size_t _n) {
    for (size_t i = _from; i < _from + _n; ++i)
      if (i >= _t.size() || _t[i] < '0' || _t[i] > '9') return false;
    return true;
  };
  if (_t.size() < 20 || _t.size() > 24 || !digits(0, 4) || _t[4] != '-' || !digits(5, 2) || _t[7] != '-' ||
      !digits(8, 2) || _t[10] != 'T' || !digits(11, 2) || _t[13] != ':' || !digits(14, 2) || _t[16] != ':' ||
      !digits(17, 2) || _t.back() != 'Z')
    return std::nullopt;
  // Length 20 has no fraction. Beyond that a '.' and one to three digits must stand before the
  // 'Z', so "00.Z" is refused.
  if (_t.size() > 20 && (_t[19] != '.' || _t.size() == 21 || !digits(20, _t.size() - 21))) return std::nullopt;
  int year = std::stoi(_t.substr(0, 4)), month = std::stoi(_t.substr(5, 2)), day = std::stoi(_t.substr(8, 2));
  int hour = std::stoi(_t.substr(11, 2)), minute = std::stoi(_t.substr(14, 2)), second = std::stoi(_t.substr(17, 2));
  // Second 60 is let through for leap seconds; it yields the same value as second 0 of the next
  // minute.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 60)
    return std::nullopt;
  int64_t ms = 0;
  if (_t.size() > 20) {
    std::string frac = _t.substr(20, _t.size() - 21);
    // Pads on the right, since the digits are a fraction: ".5" becomes "500", or 500 ms, not 5.
    frac.resize(3, '0');
    ms = std::stoi(frac);
  }
  return ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60'000LL + second * 1000LL + ms;
}

// The index in a refusal is the place in the batch as sent, so the client can match it to its own
// list. An empty batch gives two empty lists.
BatchCheck CheckEvents(const json& _events, const std::map<std::string, std::string>& _names, int64_t _nowMs) {
  BatchCheck check;
  check.events.reserve(_events.size());
  for (size_t i = 0; i < _events.size(); ++i) {
    StoredEvent stored;
    std::string error = CheckOne(_events[i], _names, _nowMs, stored);
    if (error.empty()) check.events.push_back(std::move(stored));
    else check.refused.push_back({i, std::move(error)});
  }
  return check;
}

}  // namespace gecko::server
