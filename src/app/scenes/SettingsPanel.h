#pragma once

#include <string>
#include <vector>

namespace gecko {
class Engine;
class Button;
class RectTransform;

// Fill an overlay's content area with the settings controls, and build the question asked before
// the progress is reset; returns that question's "No" button (its back control).
Button* BuildSettingsPanel(Engine& engine, RectTransform& content);
// Fill an overlay's content area with the credits text and the outside links.
void BuildCreditsPanel(Engine& engine, RectTransform& content);
// Every localisation key the two panels show, for the table checks.
std::vector<std::string> SettingsPanelKeys();
}  // namespace gecko
