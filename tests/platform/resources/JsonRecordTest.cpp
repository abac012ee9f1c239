/*
 * Checks that records survive the trip between C++ structs and JSON text, and that faulty input is
 * reported rather than guessed at. Point and Holder pass their fields to a visitor in Reflect, and
 * ParseRecord, ReadRecord, WriteRecord and WriteRecordText work on them through that one template.
 * Messages are observed through a LogCapture, which has to exist before the call whose log is
 * checked. Most checks compare with the default member values, so changing a default changes what
 * the tests prove.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"

namespace gecko {
namespace {

// The explicit numbers are the stored form: the tests read 2.0 as AXE and expect "m_kind":2 in the
// written text.
enum class Kind { NONE = 0, FIRE = 1, AXE = 2 };

struct Point {
    // Every component has its own value, so a partly given vector shows what was kept: {"x": 9}
    // must give (9, 2, 3).
    Vector3 m_position{1, 2, 3};
    Color m_tint{0.5f, 0.5f, 0.5f, 1};
    Vector2 m_uv{7, 8};
    bool operator==(const Point&) const = default;
    template <class V>
    void Reflect(V& v) {
        // The names given to Field are both the JSON keys and the steps of the pointer in error
        // messages, as in /m_points/3/m_position.
        v.Field("m_position", m_position);
        v.Field("m_tint", m_tint);
        v.Field("m_uv", m_uv);
    }
};

// Fields deliberately out of alphabetical order.
struct Holder {
    int m_count = 1;
    float m_speed = 1.5f;
    bool m_on = true;
    std::string m_name = "default";
    Kind m_kind = Kind::FIRE;
    std::vector<Point> m_points;
    // Starts non-empty so that a list that is replaced differs from one that is appended to:
    // reading [7.99] must give {7}, not {4, 5, 7}.
    std::vector<int> m_ids{4, 5};
    std::vector<std::vector<float>> m_grid;
    bool operator==(const Holder&) const = default;
    template <class V>
    void Reflect(V& v) {
        // The order of these calls is checked twice: as the key order of the written object and as
        // the order of the truncation warnings.
        v.Field("m_count", m_count);
        v.Field("m_speed", m_speed);
        v.Field("m_on", m_on);
        v.Field("m_name", m_name);
        v.Field("m_kind", m_kind);
        v.Field("m_points", m_points);
        v.Field("m_ids", m_ids);
        v.Field("m_grid", m_grid);
    }
};

// Returns copies in the order they were logged, so callers can index the result.
std::vector<LogEntry> At(const LogCapture& cap, LogLevel level) {
    std::vector<LogEntry> out;
    for (const LogEntry& e : cap.Entries()) {
        if (e.level == level) out.push_back(e);
    }
    return out;
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    LogCapture cap;
    Holder h;
    ASSERT_TRUE(ParseRecord(R"({
        "m_count": 5,
        "m_unknown": {"deep": [1, 2, {"x": "y"}]},
        "m_points": [{"m_position": {"x": 9}, "m_tint": {"a": 0.25}, "extra": 1}, {}],
        "m_grid": [[1.5, 2], [], [3]]
    })", h, "f.json"));
    // Skipping an unknown member is silent, even when its value is a nested structure.
    EXPECT_TRUE(cap.Entries().empty());
    EXPECT_EQ(h.m_count, 5);
    EXPECT_EQ(h.m_speed, 1.5f);
    EXPECT_TRUE(h.m_on);
    EXPECT_EQ(h.m_name, "default");
    EXPECT_EQ(h.m_kind, Kind::FIRE);
    EXPECT_EQ(h.m_ids, (std::vector<int>{4, 5}));
    ASSERT_EQ(h.m_points.size(), 2u);
    EXPECT_EQ(h.m_points[0].m_position, Vector3(9, 2, 3));  // missing components keep theirs
    EXPECT_EQ(h.m_points[0].m_tint, Color(0.5f, 0.5f, 0.5f, 0.25f));
    // An empty object is a valid item and becomes a Point with all its defaults.
    EXPECT_EQ(h.m_points[1], Point{});
    EXPECT_EQ(h.m_grid, (std::vector<std::vector<float>>{{1.5f, 2.f}, {}, {3.f}}));
}

TEST(JsonRecord, WrongTypesAreLoggedWithTheirPointerAndKeepDefaults) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The range cases sit just past a limit: -2147483649.5 truncates to one below INT_MIN, so it
    // is an error and not a truncation warning. 1e300 fits a double but not a float.
    const Case cases[] = {
        {R"({"m_count": "3"})", "data/Stages/Stage2.json: /m_count: expected an integer"},
        {R"({"m_count": null})", "data/Stages/Stage2.json: /m_count: expected an integer"},
        {R"({"m_count": 3000000000})", "data/Stages/Stage2.json: /m_count: number out of range"},
        {R"({"m_count": -2147483649.5})", "data/Stages/Stage2.json: /m_count: number out of range"},
        {R"({"m_speed": true})", "data/Stages/Stage2.json: /m_speed: expected a number"},
        {R"({"m_speed": 1e300})", "data/Stages/Stage2.json: /m_speed: number out of range"},
        {R"({"m_on": 1})", "data/Stages/Stage2.json: /m_on: expected a boolean"},
        {R"({"m_name": 5})", "data/Stages/Stage2.json: /m_name: expected a string"},
        {R"({"m_kind": "AXE"})", "data/Stages/Stage2.json: /m_kind: expected an integer"},
        {R"({"m_ids": {"0": 1}})", "data/Stages/Stage2.json: /m_ids: expected an array"},
        {R"({"m_points": [{}, {}, {}, {"m_position": [1, 2, 3]}]})",
         "data/Stages/Stage2.json: /m_points/3/m_position: expected an object"},
        {R"({"m_points": [{}, 7]})", "data/Stages/Stage2.json: /m_points/1: expected an object"},
        {R"({"m_points": [{"m_tint": {"g": "green"}}]})",
         "data/Stages/Stage2.json: /m_points/0/m_tint/g: expected a number"},
        {R"({"m_grid": [[1], [2, "x"]]})", "data/Stages/Stage2.json: /m_grid/1/1: expected a number"},
    };
    const Holder defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture cap;
        Holder h;
        EXPECT_FALSE(ParseRecord(c.json, h, "data/Stages/Stage2.json"));
        const std::vector<LogEntry> errors = At(cap, LogLevel::Error);
        // Guards errors[0] below, and also demands that one fault gives one message with no
        // follow-up errors.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, c.error);
        // The faulty value itself keeps its default; whole list items are still read.
        EXPECT_EQ(h.m_count, defaults.m_count);
        EXPECT_EQ(h.m_speed, defaults.m_speed);
        EXPECT_EQ(h.m_on, defaults.m_on);
        EXPECT_EQ(h.m_name, defaults.m_name);
        EXPECT_EQ(h.m_kind, defaults.m_kind);
        EXPECT_EQ(h.m_ids, defaults.m_ids);
        // Covers the lists that were read in spite of a bad item; where m_points is absent the
        // list is empty and the loop checks nothing.
        for (const Point& p : h.m_points) EXPECT_EQ(p, Point{});
    }

    // A bad item in a list keeps the item's default and the rest of the list.
    LogCapture cap;
    Holder h;
    EXPECT_FALSE(ParseRecord(R"({"m_ids": [1, "two", 3], "m_count": 9})", h, "f.json"));
    // The bad item becomes 0, the default of a new int, and not 5, which the old list held at
    // index 1.
    EXPECT_EQ(h.m_ids, (std::vector<int>{1, 0, 3}));
    // A false result does not undo the fields that could be read.
    EXPECT_EQ(h.m_count, 9);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "f.json: /m_ids/1: expected an integer"));
}

TEST(JsonRecord, FloatForIntIsTruncatedWithAWarning) {
    LogCapture cap;
    Holder h;
    EXPECT_TRUE(ParseRecord(R"({"m_count": -2.9, "m_ids": [7.99], "m_kind": 2.0})", h, "f.json"));
    // Truncation goes towards zero, so -2.9 gives -2 where rounding down would give -3.
    EXPECT_EQ(h.m_count, -2);
    EXPECT_EQ(h.m_ids, (std::vector<int>{7}));
    EXPECT_EQ(h.m_kind, Kind::AXE);
    EXPECT_TRUE(At(cap, LogLevel::Error).empty());
    const std::vector<LogEntry> warnings = At(cap, LogLevel::Warning);
    // Even 2.0, which loses nothing, warns. The order follows Reflect and not the text: m_kind
    // comes last in the JSON but second here.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].message, "f.json: /m_count: expected an integer, got -2.9; truncated to -2");
    EXPECT_EQ(warnings[1].message, "f.json: /m_kind: expected an integer, got 2.0; truncated to 2");
    EXPECT_EQ(warnings[2].message, "f.json: /m_ids/0: expected an integer, got 7.99; truncated to 7");
}

TEST(JsonRecord, BadDocumentsLeaveTheRecordUntouched) {
    struct Case {
        const char* text;
        const char* where;  // part of the error naming the place
    };
    // Columns count from 1. In the second case the stray brace is the 15th character; in the last,
    // "tr" still fits the literal true and the "a" at column 18 does not.
    const Case cases[] = {
        {"{\n  \"m_count\": 5,\n  \"m_name\": }", "line 3, column 13"},
        {"{\"m_count\": 5,}", "line 1, column 15"},
        {"", "line 1, column 1"},
        {"{\"m_name\": \"\xFF\"}", "line 1, column 13"},
        {"{\"m_count\": 5} trailing", "line 1, column 18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture cap;
        Holder h;
        EXPECT_FALSE(ParseRecord(c.text, h, "data/Enemies/Node.json"));
        // The first case gives m_count as 5 before its fault, so this shows that nothing is
        // applied from a text that fails to parse.
        EXPECT_EQ(h, Holder{});
        const std::vector<LogEntry> errors = At(cap, LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        EXPECT_EQ(errors[0].message.rfind("data/Enemies/Node.json: malformed JSON: ", 0), 0u) << errors[0].message;
        EXPECT_NE(errors[0].message.find(c.where), std::string::npos) << errors[0].message;
    }

    // A top-level array parses but is not a record.
    LogCapture cap;
    Holder h;
    EXPECT_FALSE(ParseRecord("[{\"m_count\": 5}]", h, "f.json"));
    EXPECT_EQ(h, Holder{});
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "f.json: expected an object at the top level"));
}

TEST(JsonRecord, WriteThenReadGivesTheSameRecord) {
    Holder h;
    h.m_count = INT_MIN;
    h.m_speed = 0.1f;
    h.m_on = false;
    // The literal is split because a hex escape takes in all hex digits that follow, and the "a"
    // of "ais" is one.
    h.m_name = "Fran\xC3\xA7" "ais \"quoted\" \\ \n";
    h.m_kind = Kind::AXE;
    h.m_ids = {INT_MAX, 0, -1};
    // These floats sit at the extremes or need many digits, so a writer that rounds too early
    // fails the comparison; the empty row must survive too.
    h.m_grid = {{1e-45f, FLT_MAX, -FLT_MIN}, {}, {16777216.f, 3.14159274f, 1.f / 3.f}};
    Point p;
    p.m_position = {-0.f, 1e-8f, 123456.789f};
    p.m_tint = Color::Clear();
    p.m_uv = {0.2f, 0.7f};
    h.m_points = {p, Point{}};

    // ordered_json keeps insertion order, whereas the plain json type would sort the keys and hide
    // the Reflect order.
    const nlohmann::ordered_json j = WriteRecord(h);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"m_count", "m_speed", "m_on", "m_name", "m_kind", "m_points", "m_ids",
                                              "m_grid"}));
    const std::string text = WriteRecordText(h);
    // Widened to double, 0.1f would print as 0.10000000149011612. The comma in the pattern proves
    // that the number ends after 0.1.
    EXPECT_NE(text.find("\"m_speed\":0.1,"), std::string::npos) << "shortest float text: " << text;
    EXPECT_NE(text.find("\"m_kind\":2,"), std::string::npos) << "enums as numbers: " << text;
    EXPECT_NE(text.find("\"m_tint\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0}"), std::string::npos) << text;

    LogCapture cap;
    Holder fromText;
    ASSERT_TRUE(ParseRecord(text, fromText, "roundtrip.json"));
    EXPECT_EQ(fromText, h);
    Holder fromJson;
    // Reads the JSON value directly, without going through text.
    ASSERT_TRUE(ReadRecord(j, fromJson, "roundtrip.json"));
    EXPECT_EQ(fromJson, h);
    EXPECT_TRUE(cap.Entries().empty());
}

TEST(JsonRecord, InvalidUtf8IsReplacedSoSavingNeverThrows) {
    Holder h;
    // Holds a stray byte, a two-byte lead without its second byte, an encoded surrogate of three
    // bytes, and a valid four-byte character that must be kept.
    h.m_name = "ok\xFF\xC3(\xED\xA0\x80" "end\xF0\x9F\x90\xB8";
    std::string text;
    // The JSON library's default dump throws on invalid UTF-8, so the writer has to ask for
    // replacement.
    ASSERT_NO_THROW(text = WriteRecordText(h));
    Holder back;
    ASSERT_TRUE(ParseRecord(text, back, "f.json"));
    // EF BF BD is U+FFFD. The surrogate yields three of them, one for each byte, while the "("
    // after the broken lead is kept.
    EXPECT_EQ(back.m_name, "ok\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "end\xF0\x9F\x90\xB8");
}

}  // namespace
}  // namespace gecko
