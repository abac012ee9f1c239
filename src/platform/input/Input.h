#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Vector.h"

namespace gecko {

class ScriptedInput;

// Keys the game reads. Escape is also the phone's back button. The editing keys drive the
// focused input field (SelectLeft/SelectRight: shift+arrow; SelectAll: ctrl+A); the arrows
// also pan the level editor's camera.
enum class KeyCode { None, Escape, Backspace, Delete, Return, Left, Right, Up, Down, Home, End, SelectLeft, SelectRight, SelectAll };

// The key of a script or log name ("Escape", "Backspace", "Return", "Left", ...); None when unknown.
KeyCode KeyCodeFromName(const std::string& name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // pixels, origin bottom-left (like the pointer)
    TouchPhase phase = TouchPhase::Began;
};

// The frame's input state, read by game code. Positions are screen pixels
// with the origin at the bottom-left, y up (the engine convention the game's
// camera conversions expect). The screen is the reference resolution
// 1080x1920 unless a backend says otherwise.
namespace Input {
bool GetMouseButtonDown(int button);  // pressed this frame
bool GetMouseButtonUp(int button);    // released this frame
bool GetMouseButton(int button);      // held
Vector3 MousePosition();
int TouchCount();
Touch GetTouch(int index);
bool TouchSupported();
float GetAxis(const std::string& name);  // "Horizontal", "Vertical": -1..1
bool GetKeyDown(KeyCode key);            // pressed this frame
const std::string& InputString();        // text typed this frame (UTF-8)
float MouseScrollDelta();                // wheel notches this frame, up positive
int ScreenWidth();
int ScreenHeight();
}  // namespace Input

// Gathers input events from a backend (SDL, a script, the bot) and exposes
// them as one frame's state. Each engine owns one (Engine::Input). Events queued between frames apply at the next
// frame's start (BeginFrame).
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine, int screenWidth = 1080, int screenHeight = 1920);
    ~InputSystem() override;
    // The current engine's input (null without an engine).
    static InputSystem* Current();

    // Positions here are pixels from the top-left, as windows and scripts give them.
    void QueuePointerDown(float x, float y, int id = 0);
    void QueuePointerUp(float x, float y, int id = 0);
    void QueuePointerMove(float x, float y, int id = 0);
    void QueueKeyDown(KeyCode key);
    // Typed text (the window's text events or a script), seen by the next frame.
    void QueueText(const std::string& text);
    void QueueScroll(float notches);
    void SetAxis(const std::string& name, float value);  // clamped to -1..1
    void SetScreenSize(int w, int h);
    // Phones report touches (mirroring the pointer); a desktop window does not.
    void SetTouchSupported(bool supported) { m_touchSupported = supported; }
    bool IsTouchSupported() const { return m_touchSupported; }
    // Events waiting for a coming frame.
    size_t QueuedEvents() const { return m_queue.size(); }

    // Applies queued events. One press or release per frame: a release queued
    // in the frame of its press (or a press in the frame of a release) waits
    // for the next frame, so every press is seen held for at least one frame.
    void BeginFrame() override;

    // Read side (used by the Input namespace).
    bool ButtonDown() const { return m_down; }
    bool ButtonUp() const { return m_up; }
    bool ButtonHeld() const { return m_held; }
    Vector3 Position() const { return m_position; }
    const std::vector<Touch>& Touches() const { return m_touches; }
    float Axis(const std::string& name) const;
    bool KeyDown(KeyCode key) const;
    const std::string& TypedText() const { return m_typed; }
    float Scroll() const { return m_scroll; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    friend class ScriptedInput;
    struct Event {
        enum class Kind { Down, Up, Move } kind;
        float x, y;
        int id;
    };
    void SetPointer(float x, float y);
    void UpdateTouches(bool moved);
    Engine& m_engine;
    std::vector<Event> m_queue;
    std::vector<KeyCode> m_keyQueue, m_keysDown;
    std::string m_textQueue, m_typed;
    float m_scrollQueue = 0.f, m_scroll = 0.f;
    bool m_down = false, m_up = false, m_held = false;
    int m_heldId = 0;  // the finger (or the mouse, 0) that holds the pointer
    Vector3 m_position;
    std::vector<Touch> m_touches;
    std::vector<std::pair<std::string, float>> m_axes;
    int m_width, m_height;
    bool m_touchSupported = false;
    Vector3 m_lastPosition;
    std::vector<ScriptedInput*> m_scripts;  // fed before each frame's events apply
};

// A tap script: press on frame F (the engine's frame count) at (x, y) from
// the top-left, release on F+1.
// An entry with a key presses that key instead ({"frame": F, "key": "Escape"}), one with a
// text types it into the focused input field ({"frame": F, "text": "2.5"}).
struct ScriptedTap {
    long long frame = 0;
    float x = 0, y = 0;
    KeyCode key = KeyCode::None;
    std::string text = {};
    bool isText = false;
};
// Reads [{"frame": F, "x": X, "y": Y}, {"frame": F, "key": "Escape"}, {"frame": F, "text": "abc"},
// ...]; errors name the file and the entry.
bool LoadTapScript(const std::string& file, std::vector<ScriptedTap>& out);

// Feeds a tap script into the input system frame by frame.
class ScriptedInput : public EngineSystem {
public:
    ScriptedInput(Engine& engine, InputSystem& input, std::vector<ScriptedTap> taps);
    ~ScriptedInput() override;
    // Queues the taps due this frame. The input system also calls it before
    // applying its events, so the order of registration does not matter.
    void BeginFrame() override;
    // All taps pressed and released.
    bool Finished() const { return m_next >= m_taps.size() && m_release.empty(); }

private:
    friend class InputSystem;
    Engine& m_engine;
    InputSystem& m_input;
    std::vector<ScriptedTap> m_taps;
    size_t m_next = 0;
    std::vector<ScriptedTap> m_release;
    long long m_fedFrame = -1;
    bool m_inputAlive = true;  // cleared if the input system goes first
};

}  // namespace gecko
