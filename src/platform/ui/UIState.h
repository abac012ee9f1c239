#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderDevice.h"

namespace gecko {

class EventSystem;
class InputField;
class SafeAreaSource;

// One engine's UI facts: the screen the canvases are laid out on and the
// input field typing goes to.
struct UIState {
    // The last drawn device's size; the reference resolution until then.
    Vector2 screenSize{static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
    Ref<InputField> focused;
    // The platform's insets (notch, gesture bar); none without a source. Not owned.
    const SafeAreaSource* safeArea = nullptr;
    // Event systems in the order they were attached (a scan of every object each frame cost a quarter of it).
    std::vector<Ref<EventSystem>> eventSystems;
};

}  // namespace gecko
