#pragma once

namespace gecko {
class Engine;
class RectTransform;

// Fill an overlay's content area with the settings controls.
void BuildSettingsPanel(Engine& engine, RectTransform& content);
// Fill an overlay's content area with the credits text and the outside links.
void BuildCreditsPanel(Engine& engine, RectTransform& content);
}  // namespace gecko
