#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ContentValidator.h"
#include "platform/render/scene/CreatureMeshRenderer.h"

namespace gecko {

// The gecko's looks by name, from Config/GeckoMaterials.json: one record per material
// {"name", "body", "belly", "pattern", "patternColor", "finish"} with colours as "#RRGGBB",
// patterns "none", "stripes", "spots", "gradient", "bands", "speckles", finishes "matte" or
// "glossy", and an optional "coverage" (0..1) for materials laid over the skin (the hit flash).

struct GeckoMaterialProblem {
    std::string field;    // JSON pointer of the bad value, or "(file)"
    std::string message;
};

// The good records of a material file's text; every bad one is left out and reported.
std::vector<CreatureMaterial> ParseGeckoMaterials(std::string_view text, std::vector<GeckoMaterialProblem>& problems);

// Reads the material file of the game content (at start-up). Problems are logged naming the file
// and the record; without a usable file the built-in default look and hit flash are kept.
void LoadGeckoMaterials();

// A material by name; an unknown name is logged once and looks like the default skin.
CreatureMaterial GeckoMaterial(const std::string& name);

// What the mesh wears, for the state dump: {"materials": [names], "pattern", "finish"}.
nlohmann::ordered_json DescribeGeckoLook(const CreatureMeshRenderer& mesh);

// gecko-validate: the material file's problems, and skins or the hit flash naming a material it lacks.
std::vector<ContentProblem> CheckGeckoMaterials(const std::filesystem::path& root);

}  // namespace gecko
