/*
 * Loads, checks and saves node templates for the level editor. Open parses a file into a record
 * and keeps the exact text it read; Save checks the edited record, compares that kept text with
 * the disk, and replaces the file through a temporary one. Open must have succeeded before Save,
 * because it supplies the path and the text to compare with. CheckEnemyValue applies one range
 * table both to whole templates and to single values typed in the enemy panel, so the two agree on
 * what is accepted.
 */
#include "editor/NodeTemplateFile.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>


#include "hazards/HazardData.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"

namespace gecko {

namespace fs = std::filesystem;

namespace {

// Both bounds are themselves accepted values. The field is matched by its text, so it must be
// spelled exactly as the callers pass it.
struct Range {
    const char* field;
    float min, max;
};
// Wider than anything shipped; past these the enemies leave their node or stand still forever.
constexpr Range kRanges[] = {
    {"m_speed", -20.f, 20.f},        {"m_startDistance", 0.f, 1000.f}, {"m_rotationSpeed", -3600.f, 3600.f},
    {"m_initialSize", 0.05f, 5.f},   {"m_endSize", 0.05f, 5.f},        {"m_scalingSpeed", 0.f, 20.f},
    {"m_pulseSpeed", 0.f, 20.f},     {"m_pulseDelay", 0.f, 60.f},      {"m_pulseDuration", 0.f, 60.f},
};

std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads in binary mode so that line endings arrive unchanged and two reads can be compared byte
// for byte. A file that cannot be opened gives nullopt, which differs from the empty string of an
// empty file.
std::optional<std::string> ReadFile(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decides whether a container fits on one line: an array of nothing but numbers, or an object that
// has x and y and no nested values. An object with x and y that also holds an array is spread over
// several lines.
bool Inline(const nlohmann::ordered_json& j) {
    if (j.is_array()) {
        for (const auto& v : j)
            if (!v.is_number()) return false;
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!it.value().is_primitive()) return false;
        return j.contains("x") && j.contains("y");  // vectors and colours
    }
    return true;
}

// Starts writing at the current position, so the caller has already put the indent and key in
// place. Only the inner lines and the closing bracket are indented here: at depth 1 the children
// get four spaces and the bracket two.
void Write(const nlohmann::ordered_json& j, int depth, std::string& out) {
    const std::string pad(static_cast<size_t>(depth) * 2, ' '), inner(static_cast<size_t>(depth + 1) * 2, ' ');
    // Comes before the empty test because a JSON null also reports itself as empty and would
    // otherwise be written as "{}".
    if (j.is_primitive()) {
        out += j.dump();
    } else if (j.empty()) {
        // Without this case an empty object would take the multi-line form, with its brackets on
        // separate lines.
        out += j.is_array() ? "[]" : "{}";
    } else if (Inline(j)) {
        out += j.is_array() ? "[" : "{";
        bool first = true;
        if (j.is_array()) {
            for (const auto& v : j) {
                out += first ? "" : ", ";
                out += v.dump();
                first = false;
            }
        } else {
            for (auto it = j.begin(); it != j.end(); ++it) {
                out += first ? "" : ", ";
                // The key is dumped as a JSON string of its own to get its quotes and escapes.
                out += nlohmann::ordered_json(it.key()).dump() + ": " + it.value().dump();
                first = false;
            }
        }
        out += j.is_array() ? "]" : "}";
    } else if (j.is_array()) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += inner;
            Write(j[i], depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else {
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out += inner + nlohmann::ordered_json(it.key()).dump() + ": ";
            Write(it.value(), depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    }
}

}  // namespace

// A field that is not in the table is accepted with any finite value. The reason begins with the
// field name, a colon and a space, which CheckNodeTemplate cuts off again: m_speed at 25 gives
// "m_speed: 25 is outside -20 to 20".
std::string CheckEnemyValue(const std::string& _field, float _value) {
    // NaN compares false with both bounds and would pass the range test, so it has to be refused
    // first.
    if (!std::isfinite(_value)) return _field + ": " + Number(_value) + " is not a number";
    for (const Range& r : kRanges)
        if (_field == r.field && (_value < r.min || _value > r.max))
            return _field + ": " + Number(_value) + " is outside " + Number(r.min) + " to " + Number(r.max);
    return {};
}

// Collects every problem instead of stopping at the first, so that Save can log them all at once.
// An empty result means the template may be saved.
std::vector<TemplateProblem> CheckNodeTemplate(const NodeStruct& ns) {
    std::vector<TemplateProblem> out;
    for (size_t p = 0; p < ns.m_paths.size(); ++p) {
        size_t n = ns.m_paths[p].m_path.size();
        // Four points make one open segment, seven make two, and six make a closed curve of two; 5
        // or 8 fit neither form. The lower limit is needed because 0 and 1 would pass the
        // remainder test.
        if (n < 3 || (n % 3 != 0 && n % 3 != 1))
            out.push_back({"/m_paths/" + std::to_string(p) + "/m_path",
                           std::to_string(n) + " points is not a Bezier point list (3n closed or 3n+1 open)"});
    }
    for (size_t e = 0; e < ns.m_enemies.size(); ++e) {
        const EnemyInfo& en = ns.m_enemies[e];
        std::string at = "/m_enemies/" + std::to_string(e);
        if (!IsEnemyTypeName(en.m_enemyType)) out.push_back({at + "/m_enemyType", "unknown enemy kind \"" + en.m_enemyType + "\""});
        if (!IsEndOfPathInstructionName(en.m_endPathInstruction))
            out.push_back({at + "/m_endPathInstruction", "unknown end-of-path rule \"" + en.m_endPathInstruction + "\""});
        // Path indexes count from 0, so with two paths only 0 and 1 are accepted, and with no
        // paths every enemy is reported.
        if (en.m_selectedPath < 0 || static_cast<size_t>(en.m_selectedPath) >= ns.m_paths.size())
            out.push_back({at + "/m_selectedPath", "no path " + std::to_string(en.m_selectedPath)});
        // These names must match the range table's spelling, since a name it does not know is
        // checked only for being finite.
        const std::pair<const char*, float> values[] = {
            {"m_speed", en.m_speed},           {"m_startDistance", en.m_startDistance}, {"m_rotationSpeed", en.m_rotationSpeed},
            {"m_initialSize", en.m_initialSize}, {"m_endSize", en.m_endSize},         {"m_scalingSpeed", en.m_scalingSpeed},
            {"m_pulseSpeed", en.m_pulseSpeed}, {"m_pulseDelay", en.m_pulseDelay},       {"m_pulseDuration", en.m_pulseDuration}};
        // The pointer already ends in the field name, so the reason's prefix is dropped: for
        // m_speed that is 7 characters plus the colon and space, 9 in all.
        for (const auto& [field, v] : values)
            if (std::string why = CheckEnemyValue(field, v); !why.empty())
                out.push_back({at + "/" + field, why.substr(std::string(field).size() + 2)});
    }
    return out;
}

std::string WriteNodeTemplateText(const NodeStruct& _template) {
    std::string out;
    Write(WriteRecord(_template), 0, out);
    out += "\n";
    return out;
}

bool NodeTemplateFile::Open(const fs::path& _file) {
    m_error.clear();
    std::optional<std::string> text = ReadFile(_file);
    if (!text) {
        m_error = _file.string() + ": cannot read the node template";
        Log::Error("Editor: " + m_error);
        return false;
    }
    // Parsed into a local first. The members change only after reading and parsing have both
    // worked, so a failed Open or Revert keeps the earlier file, record and text.
    NodeStruct record;
    if (!ParseRecord(*text, record, _file.string())) {
        m_error = _file.string() + ": the node template does not read back (the errors above say why)";
        Log::Error("Editor: " + m_error);
        return false;
    }
    m_file = _file;
    m_record = std::move(record);
    m_readText = std::move(text);
    return true;
}

// Compares contents, not timestamps, so a file rewritten with the same bytes counts as unchanged.
// A removed file reads as nullopt, which differs from the kept text.
bool NodeTemplateFile::ChangedOnDisk() const { return ReadFile(m_file) != m_readText; }

NodeTemplateFile::SaveResult NodeTemplateFile::Save(const NodeStruct& _edited, bool _overwriteChanged) {
    m_error.clear();
    std::vector<TemplateProblem> problems = CheckNodeTemplate(_edited);
    if (!problems.empty()) {
        // LastError holds only the first problem; the log gets the full list.
        m_error = m_file.string() + ": " + problems[0].field + ": " + problems[0].message;
        for (const TemplateProblem& p : problems) Log::Error("Editor: not saved: " + m_file.string() + ": " + p.field + ": " + p.message);
        return SaveResult::Invalid;
    }
    // A refusal here leaves the kept text as it was, so a further plain Save is refused too until
    // the caller passes _overwriteChanged or opens the file again.
    if (!_overwriteChanged && ChangedOnDisk()) {
        m_error = m_file.string() + ": changed on disk since it was opened";
        Log::Warning("Editor: " + m_error + "; save again to overwrite it");
        return SaveResult::ChangedOnDisk;
    }
    const std::string text = WriteNodeTemplateText(_edited);
    // Placed in the same folder because a rename can replace a file in one step only within one
    // file system. For "a.json" the name is ".a.json.saving".
    const fs::path temp = m_file.parent_path() / ("." + m_file.filename().string() + ".saving");
    // Clears away the temporary file on each failure path. The error_code form of remove keeps a
    // failed removal from throwing and hiding the real reason.
    auto fail = [&](const std::string& why) {
        std::error_code ec;
        fs::remove(temp, ec);
        m_error = m_file.string() + ": not saved: " + why;
        Log::Error("Editor: " + m_error);
        return SaveResult::WriteFailed;
    };
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot write " + temp.string());
        out << text;
        // Pushes buffered text out now, so that a full disk shows in the stream state before the
        // rename. The stream itself closes at the end of this block, also before the rename.
        out.flush();
        if (!out) return fail("writing " + temp.string() + " failed");
    }
    std::error_code ec;
    fs::rename(temp, m_file, ec);
    if (ec) return fail("cannot replace the file: " + ec.message());
    // Updated only once the rename has worked. Keeping the written text means the next Save does
    // not take this one for an outside change.
    m_record = _edited;
    m_readText = text;
    Log::Info("Editor: saved " + m_file.string());
    return SaveResult::Saved;
}

}  // namespace gecko
