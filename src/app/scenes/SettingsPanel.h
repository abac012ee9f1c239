#pragma once

#include <string>
#include <vector>

namespace gecko {
class Engine;
class RectTransform;

// Fill an overlay's content area with the settings controls.
void BuildSettingsPanel(Engine& engine, RectTransform& content);
// Fill an overlay's content area with the credits text and the outside links.
void BuildCreditsPanel(Engine& engine, RectTransform& content);
// Every localisation key the two panels show, for the table checks.
std::vector<std::string> SettingsPanelKeys();
}  // namespace gecko
