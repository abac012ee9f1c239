#include "app/scenes/SettingsPanel.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace gecko {

void BuildSettingsPanel(Engine& /*engine*/, RectTransform& /*content*/) {}

void BuildCreditsPanel(Engine& /*engine*/, RectTransform& /*content*/) {}

}  // namespace gecko
