#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace gecko {

inline constexpr const char* kEditorScene = "LevelEditorScene";

// The template the editor scene opens first ("" or unknown: the first of Enemies\ by name).
void SetEditorStartTemplate(const std::string& _name);

// The level editor: one node template live, with a property panel per enemy, Save and Revert.
void BuildEditorScene(Engine& engine);

// The editor's state for the headless dump: the open template, its enemies and the controls
// with their screen rectangles (null outside the editor).
nlohmann::ordered_json DescribeEditor(Engine& engine);

}  // namespace gecko
