/*
 * Collects pointer, key, text and scroll events in queues and turns them into one consistent state
 * per frame, which the free functions in the Input namespace read through the current engine.
 * InputSystem::BeginFrame first lets the registered scripts queue what is due, then swaps the key
 * and text queues into the readable state and works through the pointer queue until a press and a
 * release would fall into one frame. What is left in the pointer queue waits for the next frame.
 * LoadTapScript turns a JSON file into taps, and ScriptedInput feeds them through the same Queue
 * calls a window would use, so scripted and real input follow the same rules.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace gecko {

// ---------------------------------------------------------------- InputSystem

InputSystem::InputSystem(Engine& engine, int screenWidth, int screenHeight)
    : m_engine(engine), m_width(std::max(1, screenWidth)), m_height(std::max(1, screenHeight)) {
    m_engine.AddSystem(this);
}

InputSystem::~InputSystem() {
    // A script holds a reference to this object. Clearing its flag keeps its later BeginFrame and
    // destructor from touching an input system that is gone.
    for (ScriptedInput* s : m_scripts) s->m_inputAlive = false;
    m_engine.RemoveSystem(this);
}

InputSystem* InputSystem::Current() { return Engine::HasCurrent() ? &Engine::Current().Input() : nullptr; }

void InputSystem::QueuePointerDown(float x, float y, int id) { m_queue.push_back({Event::Kind::Down, x, y, id}); }
void InputSystem::QueuePointerUp(float x, float y, int id) { m_queue.push_back({Event::Kind::Up, x, y, id}); }
void InputSystem::QueuePointerMove(float x, float y, int id) { m_queue.push_back({Event::Kind::Move, x, y, id}); }

void InputSystem::QueueKeyDown(KeyCode key) {
    // None doubles as "no key" in a ScriptedTap and as "unknown name" from KeyCodeFromName, so it
    // must not reach the queue.
    if (key != KeyCode::None) m_keyQueue.push_back(key);
}

void InputSystem::QueueText(const std::string& text) { m_textQueue += text; }

void InputSystem::QueueScroll(float notches) {
    // Notches add up until the next frame, so +2 and -1 read as 1. A single NaN would spoil the
    // whole sum, hence the check.
    if (std::isfinite(notches)) m_scrollQueue += notches;
}

KeyCode KeyCodeFromName(const std::string& name) {
    static const std::pair<const char*, KeyCode> kNames[] = {
        {"Escape", KeyCode::Escape}, {"Backspace", KeyCode::Backspace}, {"Delete", KeyCode::Delete},
        {"Return", KeyCode::Return}, {"Left", KeyCode::Left},           {"Right", KeyCode::Right},
        {"Up", KeyCode::Up},         {"Down", KeyCode::Down},           {"Home", KeyCode::Home},
        {"End", KeyCode::End},       {"SelectLeft", KeyCode::SelectLeft}, {"SelectRight", KeyCode::SelectRight},
        {"SelectAll", KeyCode::SelectAll}};
    // The match is exact and case-sensitive: "escape" gives None.
    for (const auto& [n, k] : kNames)
        if (name == n) return k;
    return KeyCode::None;
}

bool InputSystem::KeyDown(KeyCode key) const {
    // The list holds only what was queued before this frame and is replaced by the next
    // BeginFrame, so one queued key reads as down for one frame, however long it is physically
    // held.
    return std::find(m_keysDown.begin(), m_keysDown.end(), key) != m_keysDown.end();
}

void InputSystem::SetAxis(const std::string& name, float value) {
    // The finite test comes first because a NaN has no place in the range; it becomes 0, while 2.5
    // becomes 1. Unlike scroll, an axis keeps its value across frames until it is set again.
    value = std::isfinite(value) ? Mathf::Clamp(value, -1.f, 1.f) : 0.f;
    for (auto& [n, v] : m_axes)
        if (n == name) {
            v = value;
            return;
        }
    m_axes.emplace_back(name, value);
}

float InputSystem::Axis(const std::string& name) const {
    for (const auto& [n, v] : m_axes)
        if (n == name) return v;
    return 0.f;
}

void InputSystem::SetScreenSize(int w, int h) {
    // A refused size leaves the previous one in place. With the constructor's lower bound of 1,
    // this keeps width and height positive, so callers may divide by them.
    if (w <= 0 || h <= 0) {
        Log::Warning("InputSystem: ignored screen size " + std::to_string(w) + "x" + std::to_string(h));
        return;
    }
    m_width = w;
    m_height = h;
}

void InputSystem::SetPointer(float x, float y) {
    // A bad coordinate leaves the pointer where it was. Otherwise y is flipped with the height in
    // force when the event is applied, not when it was queued: at height 1920, a row of 100 from
    // the top becomes 1820.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Windows count rows from the top; the engine's screen space is y up.
    m_position = Vector3(x, static_cast<float>(m_height) - y, 0.f);
}

void InputSystem::BeginFrame() {
    // Scripts run before any queue is read, so their input lands in this very frame. The loop
    // walks a copy of the list, so a change to m_scripts does not disturb the iteration.
    for (ScriptedInput* s : std::vector<ScriptedInput*>(m_scripts)) s->BeginFrame();

    m_keysDown = std::move(m_keyQueue);
    // A moved-from container is valid but its content is unspecified, so the clear is what
    // guarantees an empty queue.
    m_keyQueue.clear();
    m_typed = std::move(m_textQueue);
    m_textQueue.clear();
    m_scroll = m_scrollQueue;
    m_scrollQueue = 0.f;
    const Vector3 previous = m_position;
    // The press and release edges last one frame; m_held carries over until a release is applied.
    m_down = m_up = false;
    size_t i = 0;
    for (; i < m_queue.size(); ++i) {
        // Events of another finger are consumed, not postponed. If finger 1 lands while finger 0
        // holds, its press is gone, and it must press anew after finger 0 lifts.
        const Event& e = m_queue[i];
        // One thumb plays: while a finger is down, the others are ignored.
        if (m_held && e.id != m_heldId) continue;
        if (e.kind == Event::Kind::Down) {
            if (m_held) {  // a press without a release in between: only the position counts
                SetPointer(e.x, e.y);
                continue;
            }
            // Breaking leaves this event and everything behind it queued, in order. Down, Up, Down
            // arriving together therefore take three frames: the first Down, then the Up, then the
            // second Down.
            if (m_up) break;  // released this frame already: press next frame
            m_down = m_held = true;
            m_heldId = e.id;
        } else if (e.kind == Event::Kind::Up) {
            // A release with no press being held only moves the pointer, so no release edge
            // appears without a press before it.
            if (!m_held) {
                SetPointer(e.x, e.y);
                continue;
            }
            if (m_down) break;  // pressed this frame: let the game see it held first
            m_held = false;
            m_up = true;
        }
        SetPointer(e.x, e.y);
    }
    // Removes just the i events dealt with; the one that caused a break becomes the first of the
    // next frame.
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(i));
    UpdateTouches(!(m_position == previous));
}

void InputSystem::UpdateTouches(bool moved) {
    m_touches.clear();
    if (!m_touchSupported) return;
    // m_up is tested as well because m_held is already false on the release frame, which must
    // still report an Ended touch.
    if (!m_down && !m_held && !m_up) return;
    Touch t;
    t.fingerId = 0;
    t.position = Vector2(m_position.x, m_position.y);
    // m_down and m_up are never both set, since BeginFrame stops between them. A press that also
    // moved the pointer reports Began, not Moved.
    if (m_down)
        t.phase = TouchPhase::Began;
    else if (m_up)
        t.phase = TouchPhase::Ended;
    else
        t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    m_touches.push_back(t);
}

// ---------------------------------------------------------------- Input

namespace Input {
bool GetMouseButtonDown(int button) {
    const InputSystem* s = InputSystem::Current();
    // Only button 0 exists here; other buttons read as not pressed, as does everything when there
    // is no current engine.
    return button == 0 && s && s->ButtonDown();
}
bool GetMouseButtonUp(int button) {
    const InputSystem* s = InputSystem::Current();
    return button == 0 && s && s->ButtonUp();
}
bool GetMouseButton(int button) {
    const InputSystem* s = InputSystem::Current();
    return button == 0 && s && s->ButtonHeld();
}
Vector3 MousePosition() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->Position() : Vector3::Zero();
}
int TouchCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}
Touch GetTouch(int index) {
    const InputSystem* s = InputSystem::Current();
    // UpdateTouches lists at most one touch, so 0 is the only index that can be valid. The
    // fallback Touch has phase Began, so callers should check TouchCount first instead of relying
    // on the result.
    if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) {
        Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of bounds");
        return Touch{};
    }
    return s->Touches()[static_cast<size_t>(index)];
}
bool TouchSupported() {
    const InputSystem* s = InputSystem::Current();
    return s && s->IsTouchSupported();
}
float GetAxis(const std::string& name) {
    const InputSystem* s = InputSystem::Current();
    return s ? s->Axis(name) : 0.f;
}
bool GetKeyDown(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyDown(key);
}
const std::string& InputString() {
    // Static, because a reference is returned and must outlive the call. With an engine the
    // reference points at the live text, which the next BeginFrame replaces; copy it to keep it.
    static const std::string kNone;
    const InputSystem* s = InputSystem::Current();
    return s ? s->TypedText() : kNone;
}
float MouseScrollDelta() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->Scroll() : 0.f;
}
int ScreenWidth() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->Width() : 1080;
}
int ScreenHeight() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->Height() : 1920;
}
}  // namespace Input

// ---------------------------------------------------------------- tap scripts

bool LoadTapScript(const std::string& file, std::vector<ScriptedTap>& out) {
    // Over a year of play at 60 frames a second; later frames are typing slips.
    constexpr long long kMaxFrame = 2147483647;
    // Cleared before any check, so a file that cannot be used leaves no taps from an earlier load.
    out.clear();
    // A folder opens as a stream on Linux and then reads as nothing; say what it is.
    std::error_code ec;
    // The error_code form does not throw. A missing path passes both tests below and is reported
    // by the failed open.
    const std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (!ec && std::filesystem::is_directory(st)) {
        Log::Error(file + ": is a folder, not a tap script");
        return false;
    }
    // Something like a named pipe could block the open or the read, so it is refused beforehand.
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        Log::Error(file + ": is not a regular file, not a tap script");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(file + ": cannot open the tap script");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        Log::Error(file + ": not valid JSON");
        return false;
    }
    if (!j.is_array()) {
        Log::Error(file + ": expected an array of taps");
        return false;
    }
    // Values in messages are cut short: a script line may be huge.
    auto shown = [](const nlohmann::json& v) {
        std::string t = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return t.size() > 60 ? t.substr(0, 57) + "..." : t;
    };
    // One bad entry does not end the loop: every faulty entry is logged in one run. The result is
    // then false, yet out still holds the good entries.
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& e = j[i];
        const std::string where = file + ": /" + std::to_string(i);
        if (!e.is_object()) {
            Log::Error(where + ": expected an object, got " + shown(e));
            ok = false;
            continue;
        }
        ScriptedTap tap;
        bool entryOk = true;
        auto number = [&](const char* key, float& dst) {
            auto it = e.find(key);
            if (it == e.end()) {
                Log::Error(where + "/" + key + ": missing");
                entryOk = false;
            } else if (!it->is_number()) {
                Log::Error(where + "/" + key + ": expected a number, got " + shown(*it));
                entryOk = false;
            } else {
                const double d = it->get<double>();
                // Checked before the cast, because converting a double outside float's range is
                // undefined. The negated form makes NaN fail too.
                if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
                    Log::Error(where + "/" + key + ": " + shown(*it) + " is beyond any screen position");
                    entryOk = false;
                } else {
                    dst = static_cast<float>(d);
                }
            }
        };
        auto f = e.find("frame");
        // Reads through f, so it may be called only once the entry is known to have a "frame".
        auto badFrame = [&](const std::string& why) {
            Log::Error(where + "/frame: " + shown(*f) + why);
            entryOk = false;
        };
        const std::string beyond = " is beyond the last frame a script may name (" + std::to_string(kMaxFrame) + ")";
        if (f == e.end()) {
            Log::Error(where + "/frame: missing");
            entryOk = false;
        } else if (f->is_number_unsigned()) {
            // Unsigned first: 2^64-1 read as a signed number would look negative.
            const std::uint64_t v = f->get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(kMaxFrame)) badFrame(beyond);
            else tap.frame = static_cast<long long>(v);
        } else if (f->is_number_integer()) {
            // The JSON parser stores integers without a minus sign as unsigned, so a file's
            // ordinary frames are handled by the branch above.
            const std::int64_t v = f->get<std::int64_t>();
            if (v < 0) badFrame(" must not be negative");
            else if (v > kMaxFrame) badFrame(beyond);
            else tap.frame = v;
        } else if (f->is_number_float()) {
            // Integers too big for 64 bits are also parsed as floating point and are refused here.
            // The sign is tested before truncating, so -0.5 is an error rather than frame 0, while
            // 12.9 becomes 12 with a warning.
            const double d = f->get<double>();
            if (d < 0) badFrame(" must not be negative");
            else if (!(d <= static_cast<double>(kMaxFrame))) badFrame(beyond);
            else {
                tap.frame = static_cast<long long>(d);
                Log::Warning(where + "/frame: expected an integer, got " + shown(*f) + "; truncated to " +
                             std::to_string(tap.frame));
            }
        } else {
            Log::Error(where + "/frame: expected an integer, got " + shown(*f));
            entryOk = false;
        }
        // Text takes precedence over key, and key over a position. An entry with either needs no x
        // or y, and they are not looked at.
        if (auto t = e.find("text"); t != e.end()) {
            if (t->is_string()) {
                tap.text = t->get<std::string>();
                // A flag of its own, so an entry with an empty text is still a text and not a tap
                // at (0, 0).
                tap.isText = true;
            } else {
                Log::Error(where + "/text: expected a string, got " + shown(*t));
                entryOk = false;
            }
        } else if (auto k = e.find("key"); k != e.end()) {
            const KeyCode code = k->is_string() ? KeyCodeFromName(k->get<std::string>()) : KeyCode::None;
            if (code != KeyCode::None) {
                tap.key = code;
            } else {
                Log::Error(where + "/key: expected \"Escape\", \"Backspace\", \"Delete\", \"Return\", \"Left\", "
                                   "\"Right\", \"Up\", \"Down\", \"Home\", \"End\", \"SelectLeft\", \"SelectRight\" or "
                                   "\"SelectAll\", got " + shown(*k));
                entryOk = false;
            }
        } else {
            number("x", tap.x);
            number("y", tap.y);
        }
        if (!entryOk) {
            ok = false;
            continue;
        }
        out.push_back(tap);
    }
    // Play in frame order whatever order they were written in.
    std::stable_sort(out.begin(), out.end(), [](const ScriptedTap& a, const ScriptedTap& b) { return a.frame < b.frame; });
    return ok;
}

// ---------------------------------------------------------------- ScriptedInput

ScriptedInput::ScriptedInput(Engine& engine, InputSystem& input, std::vector<ScriptedTap> taps)
    : m_engine(engine), m_input(input), m_taps(std::move(taps)) {
    // Sorted here too, since taps can be passed in without LoadTapScript. BeginFrame walks them
    // with one cursor and needs ascending frames; the stable sort keeps two texts of one frame in
    // their given order.
    std::stable_sort(m_taps.begin(), m_taps.end(),
                     [](const ScriptedTap& a, const ScriptedTap& b) { return a.frame < b.frame; });
    m_engine.AddSystem(this);
    m_input.m_scripts.push_back(this);
}

ScriptedInput::~ScriptedInput() {
    m_engine.RemoveSystem(this);
    if (m_inputAlive) std::erase(m_input.m_scripts, this);
}

void ScriptedInput::BeginFrame() {
    if (!m_inputAlive) return;
    const long long frame = m_engine.GetClock().frameCount;
    // Both the engine and InputSystem::BeginFrame call this in the same frame, in either order;
    // the second call must not queue anything again.
    if (frame == m_fedFrame) return;
    m_fedFrame = frame;
    // Releases first: a tap on the frame after another then presses again.
    std::vector<ScriptedTap> later;
    // Taps enter m_release further down, after this loop, so a press and its release are never
    // queued by the same call.
    for (const ScriptedTap& t : m_release) {
        if (t.frame + 1 <= frame)
            m_input.QueuePointerUp(t.x, t.y);
        else
            later.push_back(t);
    }
    m_release = std::move(later);
    // Frames that were skipped are caught up: a script starting at frame 10 queues every entry up
    // to 10 at once. Taps on frames 5 and 6 give press 5, release 6, press 7 and release 8, as the
    // input system puts the second press off by a frame.
    while (m_next < m_taps.size() && m_taps[m_next].frame <= frame) {
        const ScriptedTap& t = m_taps[m_next++];
        if (t.isText) {
            m_input.QueueText(t.text);
            continue;
        }
        if (t.key != KeyCode::None) {
            m_input.QueueKeyDown(t.key);
            continue;
        }
        m_input.QueuePointerMove(t.x, t.y);
        m_input.QueuePointerDown(t.x, t.y);
        // Keeps Finished false until the release has been queued, even after the last tap.
        m_release.push_back(t);
    }
}

}  // namespace gecko
