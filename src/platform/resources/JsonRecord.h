#pragma once

// Plain records <-> JSON, by field name.
//
// A record is a struct with default member values and a visitor:
//
//   struct Node {
//       int m_index = 0;
//       Vector3 m_position;
//       std::vector<int> m_nextNodes;
//       template <class V> void Reflect(V& v) {
//           v.Field("m_index", m_index);
//           v.Field("m_position", m_position);
//           v.Field("m_nextNodes", m_nextNodes);
//       }
//   };
//
// Fields may be bool, integers, floats, std::string, enums (numbers in JSON),
// Vector2 {x,y}, Vector3 {x,y,z}, Color {r,g,b,a}, nested records and
// std::vector of any of these. Reading never throws: unknown members are
// ignored, missing members keep their defaults, and a value of the wrong JSON
// type is logged as "<file>: <json pointer>: expected <kind>" and leaves the
// default in place.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/Vector.h"

namespace gecko {

namespace json_record {

// Where the reader is in the document, for error messages. The pointer is
// only rendered when something is reported.
class ReadContext {
public:
    explicit ReadContext(std::string_view file) : m_file(file) {}

    void Push(std::string_view key) { m_path.push_back({key, 0, false}); }
    void Push(size_t index) { m_path.push_back({{}, index, true}); }
    void Pop() { m_path.pop_back(); }

    std::string Pointer() const;                 // RFC 6901; "" at the top level
    void Expected(std::string_view kind);        // error: "<file>: <pointer>: expected <kind>"
    void Report(std::string_view detail);        // error: "<file>: <pointer>: <detail>"
    void Warn(std::string_view detail);          // warning, same shape
    bool Ok() const { return m_ok; }

private:
    struct Segment {
        std::string_view key;
        size_t index;
        bool isIndex;
    };
    std::string Where() const;
    std::string_view m_file;
    std::vector<Segment> m_path;
    bool m_ok = true;
};

// Shortest decimal that reads back as exactly this float, as a double.
double FloatForJson(float f);
// d rounded to the nearest float; false when it lies beyond the float range
// (the text of FLT_MAX itself is a little above it and still counts).
bool NarrowToFloat(double d, float& out);
// The text with every invalid UTF-8 sequence replaced by U+FFFD, so dumping never throws.
std::string ValidUtf8(std::string_view text);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kIsVectorType =
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class Json>
class FieldReader;

template <class T, class Json>
concept ReadableRecord = requires(T& t, FieldReader<Json>& r) { t.Reflect(r); };

template <class Json, class I>
void ReadInteger(const Json& j, I& out, ReadContext& ctx) {
    using Limits = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const std::uint64_t v = j.template get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return ctx.Report("number out of range");
        out = static_cast<I>(v);
    } else if (j.is_number_integer()) {
        const std::int64_t v = j.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max())) {
                return ctx.Report("number out of range");
            }
        } else {
            if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max())) {
                return ctx.Report("number out of range");
            }
        }
        out = static_cast<I>(v);
    } else if (j.is_number_float()) {
        const double d = j.template get<double>();
        const double t = std::trunc(d);
        // NaN fails both comparisons.
        if (!(t >= static_cast<double>(Limits::min()) && t < static_cast<double>(Limits::max()) + 1.0)) {
            return ctx.Report("number out of range");
        }
        out = static_cast<I>(t);
        ctx.Warn("expected an integer, got " + j.dump() + "; truncated to " + std::to_string(out));
    } else {
        ctx.Expected("an integer");
    }
}

template <class Json, class F>
void ReadValue(const Json& j, F& out, ReadContext& ctx);

template <class Json, class V>
void ReadComponents(const Json& j, V& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Expected("an object");
    auto component = [&](std::string_view name, float& value) {
        auto it = j.find(name);
        if (it == j.end()) return;
        ctx.Push(name);
        ReadValue(*it, value, ctx);
        ctx.Pop();
    };
    if constexpr (std::is_same_v<V, Color>) {
        component("r", out.r);
        component("g", out.g);
        component("b", out.b);
        component("a", out.a);
    } else {
        component("x", out.x);
        component("y", out.y);
        if constexpr (std::is_same_v<V, Vector3>) component("z", out.z);
    }
}

template <class Json>
class FieldReader {
public:
    FieldReader(const Json& object, ReadContext& ctx) : m_object(object), m_ctx(ctx) {}

    template <class F>
    void Field(std::string_view name, F& value) {
        auto it = m_object.find(name);
        if (it == m_object.end()) return;
        m_ctx.Push(name);
        ReadValue(*it, value, m_ctx);
        m_ctx.Pop();
    }

private:
    const Json& m_object;
    ReadContext& m_ctx;
};

template <class Json, class F>
void ReadValue(const Json& j, F& out, ReadContext& ctx) {
    if constexpr (std::is_same_v<F, bool>) {
        if (j.is_boolean()) out = j.template get<bool>();
        else ctx.Expected("a boolean");
    } else if constexpr (std::is_enum_v<F>) {
        auto raw = static_cast<std::underlying_type_t<F>>(out);
        ReadInteger(j, raw, ctx);
        out = static_cast<F>(raw);
    } else if constexpr (std::is_integral_v<F>) {
        ReadInteger(j, out, ctx);
    } else if constexpr (std::is_floating_point_v<F>) {
        if (!j.is_number()) return ctx.Expected("a number");
        const double d = j.template get<double>();
        if constexpr (std::is_same_v<F, float>) {
            if (!NarrowToFloat(d, out)) return ctx.Report("number out of range");
        } else {
            out = static_cast<F>(d);
        }
    } else if constexpr (std::is_same_v<F, std::string>) {
        if (j.is_string()) out = j.template get<std::string>();
        else ctx.Expected("a string");
    } else if constexpr (kIsVectorType<F>) {
        ReadComponents(j, out, ctx);
    } else if constexpr (IsVector<F>::value) {
        if (!j.is_array()) return ctx.Expected("an array");
        F list;
        list.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename F::value_type item{};
            ctx.Push(i);
            ReadValue(j[i], item, ctx);
            ctx.Pop();
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else if constexpr (ReadableRecord<F, Json>) {
        if (!j.is_object()) return ctx.Expected("an object");
        FieldReader<Json> reader(j, ctx);
        out.Reflect(reader);
    } else {
        static_assert(kAlwaysFalse<F>, "field type has no JSON form: add Reflect or a case here");
    }
}

class FieldWriter;

template <class T>
concept WritableRecord = requires(T& t, FieldWriter& w) { t.Reflect(w); };

template <class F>
nlohmann::ordered_json WriteValue(const F& v);

class FieldWriter {
public:
    explicit FieldWriter(nlohmann::ordered_json& object) : m_object(object) {}

    template <class F>
    void Field(std::string_view name, const F& value) {
        m_object[std::string(name)] = WriteValue(value);
    }

private:
    nlohmann::ordered_json& m_object;
};

template <class F>
nlohmann::ordered_json WriteValue(const F& v) {
    using Json = nlohmann::ordered_json;
    if constexpr (std::is_same_v<F, bool>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<F>) {
        return WriteValue(static_cast<std::underlying_type_t<F>>(v));
    } else if constexpr (std::is_integral_v<F>) {
        if constexpr (std::is_signed_v<F>) return Json(static_cast<std::int64_t>(v));
        else return Json(static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_same_v<F, float>) {
        return Json(FloatForJson(v));  // non-finite values become null
    } else if constexpr (std::is_floating_point_v<F>) {
        return Json(static_cast<double>(v));
    } else if constexpr (std::is_same_v<F, std::string>) {
        return Json(ValidUtf8(v));
    } else if constexpr (std::is_same_v<F, Color>) {
        Json o = Json::object();
        o["r"] = WriteValue(v.r);
        o["g"] = WriteValue(v.g);
        o["b"] = WriteValue(v.b);
        o["a"] = WriteValue(v.a);
        return o;
    } else if constexpr (kIsVectorType<F>) {
        Json o = Json::object();
        o["x"] = WriteValue(v.x);
        o["y"] = WriteValue(v.y);
        if constexpr (std::is_same_v<F, Vector3>) o["z"] = WriteValue(v.z);
        return o;
    } else if constexpr (IsVector<F>::value) {
        Json a = Json::array();
        for (const auto& item : v) a.push_back(WriteValue(static_cast<const typename F::value_type&>(item)));
        return a;
    } else if constexpr (WritableRecord<F>) {
        Json o = Json::object();
        FieldWriter writer(o);
        // Reflect is written once for reading and writing; the writer only reads.
        const_cast<F&>(v).Reflect(writer);
        return o;
    } else {
        static_assert(kAlwaysFalse<F>, "field type has no JSON form: add Reflect or a case here");
    }
}

}  // namespace json_record

// Parses JSON text; malformed text logs "<file>: malformed JSON: ..." with the
// line and column where parsing failed, and gives nullopt.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view file);

// Fills out from a JSON object. Returns false if any error was logged
// (warnings, such as a truncated float in an int field, do not count).
template <class T, class Json>
    requires nlohmann::detail::is_basic_json<Json>::value
bool ReadRecord(const Json& j, T& out, std::string_view file) {
    json_record::ReadContext ctx(file);
    if (!j.is_object()) {
        ctx.Expected("an object");
        return false;
    }
    json_record::FieldReader<Json> reader(j, ctx);
    out.Reflect(reader);
    return ctx.Ok();
}

// Parses text into out. Malformed text leaves out untouched and returns false.
template <class T>
bool ParseRecord(std::string_view text, T& out, std::string_view file) {
    std::optional<nlohmann::json> j = ParseJsonText(text, file);
    if (!j) return false;
    return ReadRecord(*j, out, file);
}

// The record as JSON: fields in Reflect order, enums as numbers, floats in
// the shortest form that reads back to the same value. Converts to
// nlohmann::json when member order does not matter.
template <class T>
nlohmann::ordered_json WriteRecord(const T& record) {
    return json_record::WriteValue(record);
}

// WriteRecord(record).dump(indent).
template <class T>
std::string WriteRecordText(const T& record, int indent = -1) {
    return WriteRecord(record).dump(indent);
}

}  // namespace gecko
