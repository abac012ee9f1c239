/*
 * Keeps the gecko's materials by name in one shared library and checks the file they come from.
 * ParseGeckoMaterials turns JSON text into good records plus a list of problems, and serves both
 * the game and the validator. LoadGeckoMaterials resets the library to the built-in looks and
 * merges the parsed records over them; GeckoMaterial then looks names up there and falls back to
 * the first entry. CheckGeckoMaterials reads the files below a given root itself and leaves the
 * library untouched.
 */
#include "app/GeckoMaterials.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace gecko {

namespace {

// Has no extension, as LoadText takes it; ".json" is added where the path for messages is
// resolved.
constexpr const char* kFile = "Config/GeckoMaterials";

struct Library {
    // Starts with the built-in records in BuiltIn's order; names from the file that are new go to
    // the end.
    std::vector<CreatureMaterial> materials;
    // Names already warned about, so a repeated lookup of the same unknown name stays quiet until
    // the next load.
    std::vector<std::string> loggedUnknown;
};

// What the game shows without a usable file: the green gecko and the red hit flash.
std::vector<CreatureMaterial> BuiltIn() {
    // This record must stay first in the returned list, because GeckoMaterial takes the front
    // entry as its fallback.
    CreatureMaterial def;
    def.name = "gecko_default";
    CreatureMaterial hit;
    hit.name = "gecko_hit_red";
    hit.body = {1.f, 0.1f, 0.08f, 1.f};
    hit.belly = {1.f, 0.35f, 0.3f, 1.f};
    hit.coverage = 0.75f;
    return {def, hit};
}

// The library is built on first use with the built-in looks, so a lookup made before
// LoadGeckoMaterials still finds a non-empty list.
Library& Lib() {
    static Library lib{BuiltIn(), {}};
    return lib;
}

// Accepts exactly seven characters, '#' and six hex digits in either case, and writes to out only
// on success. "#FF8000" gives the bytes 255, 128 and 0, hence about 1, 0.502 and 0, with alpha 1.
bool ParseHexColour(const std::string& text, Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    int v[3];
    for (int k = 0; k < 3; ++k) {
        int byte = 0;
        for (int d = 0; d < 2; ++d) {
            // Skips the '#' and takes two digits per channel: k = 1, d = 0 reads text[3], the
            // first digit of green.
            const char ch = text[size_t(1 + 2 * k + d)];
            int n;
            if (ch >= '0' && ch <= '9') n = ch - '0';
            else if (ch >= 'a' && ch <= 'f') n = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') n = ch - 'A' + 10;
            else return false;
            // The first digit moves up by 16 when the second arrives: "80" becomes 8, then 8 * 16
            // + 0 = 128.
            byte = byte * 16 + n;
        }
        v[k] = byte;
    }
    out = {float(v[0]) / 255.f, float(v[1]) / 255.f, float(v[2]) / 255.f, 1.f};
    return true;
}

// Used in both directions, from name to pattern when parsing and from pattern to name in
// DescribeGeckoLook. A new pattern needs a row here, a larger array size and a mention in the
// parser's error message.
constexpr std::array<std::pair<const char*, CreaturePattern>, 6> kPatterns{{{"none", CreaturePattern::None},
                                                                           {"stripes", CreaturePattern::Stripes},
                                                                           {"spots", CreaturePattern::Spots},
                                                                           {"gradient", CreaturePattern::Gradient},
                                                                           {"bands", CreaturePattern::Bands},
                                                                           {"speckles", CreaturePattern::Speckles}}};

// Keeps messages short: a dump of 61 characters or more is cut to 57 plus three dots, 60 in total.
std::string Quoted(const nlohmann::json& v) {
    std::string s = v.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

}  // namespace

// Problems come at two levels. Text that is not JSON, or has no "materials" list, ends the parse
// with an empty result; a fault inside one record drops that record and the loop moves on. New
// problems are appended, so the caller's earlier entries stay.
std::vector<CreatureMaterial> ParseGeckoMaterials(std::string_view text, std::vector<GeckoMaterialProblem>& problems) {
    std::vector<CreatureMaterial> out;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        problems.push_back({"(file)", "is not valid JSON"});
        return out;
    }
    // find is asked of an object only; the test below checks is_object first, so list is not
    // looked at for other kinds of value.
    auto list = doc.is_object() ? doc.find("materials") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        problems.push_back({"/materials", "expected a list of material records"});
        return out;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& r = (*list)[i];
        const std::string at = "/materials/" + std::to_string(i);
        if (!r.is_object()) {
            problems.push_back({at, "expected a material record, found " + Quoted(r)});
            continue;
        }
        CreatureMaterial m;
        auto name = r.find("name");
        if (name == r.end() || !name->is_string() || name->get<std::string>().empty()) {
            problems.push_back({at + "/name", "every material needs a name"});
            continue;
        }
        m.name = name->get<std::string>();
        const std::string who = " (material \"" + m.name + "\")";
        bool ok = true;
        // Notes the problem without leaving the record, so several bad fields in one record are
        // reported in a single pass.
        auto bad = [&](const std::string& field, const std::string& message) {
            problems.push_back({at + "/" + field, message + who});
            ok = false;
        };
        // An absent optional colour keeps the value already in the material, while one that is
        // present but malformed is a problem even when optional.
        auto colour = [&](const char* field, Color& into, bool required) {
            auto it = r.find(field);
            if (it == r.end()) {
                if (required) bad(field, "missing; a colour \"#RRGGBB\" is needed");
                return;
            }
            if (!it->is_string() || !ParseHexColour(it->get<std::string>(), into))
                bad(field, Quoted(*it) + " is not a colour \"#RRGGBB\"");
        };
        colour("body", m.body, true);
        colour("belly", m.belly, true);
        if (auto it = r.find("pattern"); it != r.end()) {
            // A value that is not a string matches no row, so it ends in the same error as an
            // unknown name.
            auto found = std::find_if(kPatterns.begin(), kPatterns.end(),
                                      [&](const auto& p) { return it->is_string() && it->get<std::string>() == p.first; });
            if (found == kPatterns.end())
                bad("pattern", Quoted(*it) + " is not a pattern (none, stripes, spots, gradient, bands, speckles)");
            else
                m.pattern = found->second;
        }
        // Must come after the pattern is read: "patternColor" is required as soon as the pattern
        // is something other than none.
        colour("patternColor", m.patternColor, m.pattern != CreaturePattern::None);
        if (auto it = r.find("finish"); it != r.end()) {
            if (it->is_string() && it->get<std::string>() == "matte") m.finish = CreatureFinish::Matte;
            else if (it->is_string() && it->get<std::string>() == "glossy") m.finish = CreatureFinish::Glossy;
            else bad("finish", Quoted(*it) + " is not a finish (matte, glossy)");
        }
        if (auto it = r.find("coverage"); it != r.end()) {
            // The type test stands first because get<double> is meant for numbers. Both ends of
            // the range, 0 and 1, are accepted.
            if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 || it->get<double>() > 1.0)
                bad("coverage", Quoted(*it) + " is not a number from 0 to 1");
            else
                m.coverage = it->get<float>();
        }
        // A name counts as taken even when its record failed above. If the first of two records
        // with the same name has a bad colour, both are left out.
        if (!names.insert(m.name).second) bad("name", "a second material of this name");
        if (ok) out.push_back(std::move(m));
    }
    return out;
}

void LoadGeckoMaterials() {
    Library& lib = Lib();
    lib.loggedUnknown.clear();
    // Starting again from the built-in looks makes a repeated load independent of the previous
    // one, and gives the early return below a usable library.
    lib.materials = BuiltIn();
    const std::string file = Resources::Resolve(std::string(kFile) + ".json").generic_string();
    std::optional<std::string> text = Resources::LoadText(kFile);
    if (!text) {
        Log::Warning(file + " not found; using built-in values (every skin shows the green gecko)");
        return;
    }
    std::vector<GeckoMaterialProblem> problems;
    std::vector<CreatureMaterial> read = ParseGeckoMaterials(*text, problems);
    for (const GeckoMaterialProblem& p : problems) {
        // Tests for a prefix: "/materials/3/body" belongs to one record, whereas "/materials" and
        // "(file)" concern the whole file and get the other ending.
        const bool oneRecord = p.field.rfind("/materials/", 0) == 0;
        Log::Error(file + ": " + p.field + ": " + p.message +
                   (oneRecord ? "; record skipped" : "; the built-in look and hit flash are kept"));
    }
    // Built-in looks stay for the names the file does not give.
    for (CreatureMaterial& m : read) {
        // A record with a built-in name replaces that entry in place, which keeps gecko_default at
        // the front. A file giving "gecko_default" and "moss" leaves the order gecko_default (from
        // the file), gecko_hit_red (built in), moss.
        auto same = std::find_if(lib.materials.begin(), lib.materials.end(),
                                 [&](const CreatureMaterial& b) { return b.name == m.name; });
        if (same != lib.materials.end()) *same = std::move(m);
        else lib.materials.push_back(std::move(m));
    }
}

// Returns a copy, so a material handed out earlier does not change when the library is loaded
// again.
CreatureMaterial GeckoMaterial(const std::string& name) {
    Library& lib = Lib();
    for (const CreatureMaterial& m : lib.materials)
        if (m.name == name) return m;
    if (std::find(lib.loggedUnknown.begin(), lib.loggedUnknown.end(), name) == lib.loggedUnknown.end()) {
        lib.loggedUnknown.push_back(name);
        Log::Warning("Gecko material '" + name + "' is not known; the default skin is shown");
    }
    CreatureMaterial fallback = lib.materials.front();  // gecko_default, always first
    // The copy carries the requested name, so the state dump lists what was asked for although the
    // look is the default one.
    fallback.name = name;
    return fallback;
}

// Lists the names of the whole material stack, but takes pattern and finish from the first
// material, the skin; later ones lie over it. A mesh without materials is described with the
// values of a default CreatureMaterial.
nlohmann::ordered_json DescribeGeckoLook(const CreatureMeshRenderer& mesh) {
    nlohmann::ordered_json o;
    o["materials"] = nlohmann::ordered_json::array();
    for (const CreatureMaterial& m : mesh.materials) o["materials"].push_back(m.name);
    const CreatureMaterial skin = mesh.materials.empty() ? CreatureMaterial{} : mesh.materials.front();
    for (const auto& [name, pattern] : kPatterns)
        if (pattern == skin.pattern) o["pattern"] = name;
    o["finish"] = skin.finish == CreatureFinish::Glossy ? "glossy" : "matte";
    return o;
}

std::vector<ContentProblem> CheckGeckoMaterials(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<ContentProblem> out;
    const fs::path config = root / "Config";
    const fs::path file = config / "GeckoMaterials.json";
    // Shows paths from the root folder's own name on: with root "game/assets" the file appears as
    // "assets/Config/GeckoMaterials.json". If no relative path can be formed, the path is shown as
    // given.
    auto shown = [&](const fs::path& p) {
        fs::path rel = p.lexically_relative(root.parent_path());
        return (rel.empty() ? p : rel).generic_string();
    };
    // Returns false both for a file that cannot be opened and for one that does not parse; the
    // cross-checks below are then skipped without a report from here.
    auto readJson = [](const fs::path& p, nlohmann::json& into) {
        std::ifstream in(p, std::ios::binary);
        if (!in) return false;
        std::stringstream ss;
        ss << in.rdbuf();
        into = nlohmann::json::parse(ss.str(), nullptr, false);
        return !into.is_discarded();
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return out;  // as every config: without it the built-in looks are kept
    std::stringstream text;
    text << in.rdbuf();
    std::vector<GeckoMaterialProblem> problems;
    std::vector<CreatureMaterial> materials = ParseGeckoMaterials(text.str(), problems);
    // The strings are moved out but the elements remain, so problems.empty() below still tells
    // whether the parse had complaints.
    for (GeckoMaterialProblem& p : problems) out.push_back({shown(file), std::move(p.field), std::move(p.message)});
    std::set<std::string> names;
    for (const CreatureMaterial& m : materials) names.insert(m.name);
    // Asked only after a parse without problems, since otherwise the missing record may be one
    // that was just reported as bad.
    if (problems.empty() && !names.count("gecko_default"))
        out.push_back({shown(file), "/materials", "no \"gecko_default\" record: unknown names would show the built-in look"});

    // Names the skins and the hit flash use must be defined here.
    nlohmann::json skins, player;
    if (readJson(config / "SkinsManager.json", skins) && skins.is_object() && skins.contains("m_skinsSO") &&
        skins["m_skinsSO"].is_array()) {
        const nlohmann::json& list = skins["m_skinsSO"];
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_object() || !list[i].contains("m_skinMaterial") || !list[i]["m_skinMaterial"].is_string()) continue;
            const std::string name = list[i]["m_skinMaterial"].get<std::string>();
            // names holds the good records of the file alone. A skin that uses a rejected record
            // is therefore reported too, and built-in names do not count as defined.
            if (!names.count(name))
                out.push_back({shown(config / "SkinsManager.json"), "/m_skinsSO/" + std::to_string(i) + "/m_skinMaterial",
                               "material \"" + name + "\" is not in GeckoMaterials.json; the skin would look like the default"});
        }
    }
    if (readJson(config / "PlayerManager.json", player) && player.is_object() && player.contains("m_redgeckoMaterial") &&
        player["m_redgeckoMaterial"].is_string()) {
        const std::string name = player["m_redgeckoMaterial"].get<std::string>();
        if (!names.count(name))
            out.push_back({shown(config / "PlayerManager.json"), "/m_redgeckoMaterial",
                           "material \"" + name + "\" is not in GeckoMaterials.json; the hit flash would not show"});
    }
    return out;
}

}  // namespace gecko
