#pragma once

#include <cstdint>
#include <string>

#include "platform/math/Vector.h"

namespace gecko {

enum class PlatformEventType {
    Quit,
    PointerDown,
    PointerUp,
    PointerMove,
    AppPaused,   // lost focus, minimised or went to the background
    AppResumed,
    Resize,
    Minimized,   // nobody can see the window: draw nothing
    Restored,
    Back,        // Escape, or the phone's back button
    Key,         // an editing key (key: a KeyCode value)
    Text,        // typed text (text)
    Wheel,       // the mouse wheel (wheel: notches, up positive)
};

enum class PointerKind { Mouse, Touch };

// A window-system event reduced to what the game reads.
struct PlatformEvent {
    PlatformEventType type = PlatformEventType::Quit;
    // Pointer events: reference-resolution pixels from the top-left of the picture. A pointer
    // over the letterbox bars lies outside [0, width) x [0, height).
    Vector2 position;
    PointerKind pointer = PointerKind::Mouse;
    std::int64_t pointerId = 0;  // finger id for touches; 0 for the mouse
    int button = 0;              // mouse button of a down/up (1 left, 2 middle, 3 right), else 0
    // Resize: the size of the picture the window now shows (it follows a window that sets the shape).
    int width = 0;
    int height = 0;
    int key = 0;         // Key: the KeyCode, as an int (input sits above the render layer)
    std::string text;    // Text: UTF-8
    float wheel = 0.f;   // Wheel
};

}  // namespace gecko
