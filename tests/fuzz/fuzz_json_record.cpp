// The record reader itself, on a record with every kind of field it supports.
#include "FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace {

// The values leave a gap, so a number such as 5 fits the underlying type without naming an
// enumerator.
enum class Kind { A = 0, B = 1, C = 7 };

struct Inner {
    // The defaults 3 and "x" are not the zero values of their types, so a field absent from the
    // input differs from one read as 0 or empty.
    int m_i = 3;
    std::string m_s = "x";
    std::vector<float> m_fs;
    template <class V>
    void Reflect(V& v) {
        v.Field("m_i", m_i);
        v.Field("m_s", m_s);
        v.Field("m_fs", m_fs);
    }
};

struct Everything {
    bool m_b = false;
    int m_int = 0;
    unsigned m_unsigned = 0;
    std::int64_t m_int64 = 0;
    // This is the narrowest integer here: it holds 0 to 255, so an input of 300 cannot be stored
    // as it stands.
    std::uint8_t m_byte = 0;
    float m_float = 0.5f;
    double m_double = 0.25;
    std::string m_string;
    Kind m_kind = Kind::A;
    gecko::Vector2 m_v2;
    gecko::Vector3 m_v3;
    gecko::Color m_color;
    Inner m_inner;
    std::vector<int> m_ints;
    std::vector<std::string> m_strings;
    std::vector<Inner> m_inners;
    std::vector<std::vector<gecko::Vector3>> m_paths;
    template <class V>
    void Reflect(V& v) {
        // A member missing from this list would be neither read nor written, and the round trip
        // would say nothing about it.
        v.Field("m_b", m_b);
        v.Field("m_int", m_int);
        v.Field("m_unsigned", m_unsigned);
        v.Field("m_int64", m_int64);
        v.Field("m_byte", m_byte);
        v.Field("m_float", m_float);
        v.Field("m_double", m_double);
        v.Field("m_string", m_string);
        v.Field("m_kind", m_kind);
        v.Field("m_v2", m_v2);
        v.Field("m_v3", m_v3);
        v.Field("m_color", m_color);
        v.Field("m_inner", m_inner);
        v.Field("m_ints", m_ints);
        v.Field("m_strings", m_strings);
        v.Field("m_inners", m_inners);
        v.Field("m_paths", m_paths);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The returned record is not needed, since a failed check aborts the process.
    gecko::fuzz::ReadAndRoundTrip<Everything>(gecko::fuzz::Text(data, size), "Fuzz.json");
    return 0;
}
