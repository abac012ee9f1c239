/*
 * Drives the input system the way a platform layer would, by queueing pointer events, stepping the
 * engine and then reading the static Input calls. Queued events take effect during a step, so
 * every check depends on how many steps ran since the event was queued. Further tests run two
 * engines side by side to see whose input the static calls answer for. The last part writes small
 * JSON tap scripts to a temporary folder, checks what loading keeps and logs, and replays a list
 * of taps frame by frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

using namespace gecko;

namespace {

// What the primary button reports after one frame, in the order down, held, up. The defaulted
// comparison lets whole runs of frames be checked with a single EXPECT_EQ.
struct FrameState {
    bool down, held, up;
    bool operator==(const FrameState&) const = default;
};

FrameState Read() { return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)}; }

// The engine must stay declared above the reference, because members are initialised in order and
// the reference is taken from the engine.
struct InputTest : ::testing::Test {
    Engine engine;
    InputSystem& input = engine.Input();
    // Samples after each step, so entry i is the state that frame i left behind. Events queued
    // before the call show up from entry 0 on.
    std::vector<FrameState> Run(int frames) {
        std::vector<FrameState> out;
        for (int i = 0; i < frames; ++i) {
            engine.Step(1.f / 60.f);
            out.push_back(Read());
        }
        return out;
    }
};

TEST_F(InputTest, PressAndReleaseInOneFrameAreBothSeenInOrder) {
    input.QueuePointerDown(10, 20);
    input.QueuePointerUp(10, 20);
    // The release is held back one frame: frame 1 reads down and held, frame 2 reads up, frame 3
    // is idle. Applied together, the two events would hide the press from code that polls once a
    // frame.
    EXPECT_EQ(Run(3), (std::vector<FrameState>{{true, true, false}, {false, false, true}, {false, false, false}}));

    // A release then a new press in one frame: the press waits a frame too.
    input.QueuePointerDown(10, 20);
    // Uses up the press first, so that the next two events arrive while the button is held.
    Run(1);
    input.QueuePointerUp(10, 20);
    input.QueuePointerDown(30, 40);
    // The mirror case: up in the first frame, down in the second, and plain held in the third
    // because nothing releases it.
    EXPECT_EQ(Run(3), (std::vector<FrameState>{{false, false, true}, {true, true, false}, {false, true, false}}));
    // Events put off to a later frame must leave the queue once they are applied.
    EXPECT_EQ(input.QueuedEvents(), 0u);
}

TEST_F(InputTest, ASecondFingerNeitherMovesNorReleasesTheFirst) {
    // The last argument tells the fingers apart. Finger 1 presses first and so owns the pointer
    // until it lifts.
    input.QueuePointerDown(100, 300, 1);
    Run(1);
    input.QueuePointerDown(900, 300, 2);
    input.QueuePointerMove(950, 300, 2);
    Run(1);
    input.QueuePointerUp(950, 300, 2);
    EXPECT_EQ(Run(1), (std::vector<FrameState>{{false, true, false}})) << "the first finger still holds";
    // Finger 2 went down at 900 and moved to 950, yet x is still 100.
    EXPECT_EQ(Input::MousePosition().x, 100.f) << "the tap stays where the first finger is";
    input.QueuePointerUp(100, 300, 1);
    EXPECT_EQ(Run(1), (std::vector<FrameState>{{false, false, true}}));
    // Once it is up, the next finger plays.
    input.QueuePointerDown(900, 300, 2);
    EXPECT_EQ(Run(1), (std::vector<FrameState>{{true, true, false}}));
    EXPECT_EQ(Input::MousePosition().x, 900.f);
}

TEST_F(InputTest, PositionsTurnFromTopLeftToBottomLeft) {
    input.QueuePointerMove(100, 300);
    Run(1);
    // Queued positions count y from the top, and reads count it from the bottom: 1920 - 300 = 1620
    // at the starting height.
    EXPECT_EQ(Input::MousePosition(), Vector3(100, 1620, 0));
    input.SetScreenSize(720, 1280);
    input.QueuePointerDown(0, 0);
    Run(1);
    // The flip uses the height set just before: 1280 - 0 = 1280, so the top edge reads as the full
    // height.
    EXPECT_EQ(Input::MousePosition(), Vector3(0, 1280, 0));
    EXPECT_EQ(Input::ScreenWidth(), 720);
}

TEST_F(InputTest, TouchesMirrorThePointerOnlyWhereSupported) {
    input.QueuePointerDown(50, 50);
    Run(1);
    EXPECT_FALSE(Input::TouchSupported());
    EXPECT_EQ(Input::TouchCount(), 0);
    input.QueuePointerUp(50, 50);
    Run(1);

    // Switched on after the button was released, so the touch below starts from a fresh press.
    input.SetTouchSupported(true);
    std::vector<TouchPhase> phases;
    input.QueuePointerDown(50, 50);
    Run(1);
    phases.push_back(Input::GetTouch(0).phase);
    // A frame without events while the finger is down turns Began into Stationary.
    Run(1);
    phases.push_back(Input::GetTouch(0).phase);
    input.QueuePointerMove(60, 50);
    Run(1);
    phases.push_back(Input::GetTouch(0).phase);
    // The touch position is flipped like the pointer's: 1920 - 50 = 1870.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, 1870));
    input.QueuePointerUp(60, 50);
    Run(1);
    // An ended touch is still listed for the frame of its release, or game code could not read the
    // Ended phase. One frame later the count is zero.
    EXPECT_EQ(Input::TouchCount(), 1);
    phases.push_back(Input::GetTouch(0).phase);
    Run(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                               TouchPhase::Ended}));
}

TEST_F(InputTest, AxesClampAndUnknownAxesReadZero) {
    input.SetAxis("Vertical", 3.f);
    input.SetAxis("Horizontal", -0.25f);
    // 3 is cut down to 1, while -0.25 is in range and passes unchanged. An axis that was never set
    // reads 0.
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.25f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
}

// Reads a frame's input from inside the frame, as game code does.
struct HeldReader : Behaviour {
    // Both pointers belong to the test and must be set before the first step, since Update uses
    // them without a check.
    std::vector<bool>* seen = nullptr;
    int* width = nullptr;
    void Update() override {
        seen->push_back(Input::GetMouseButton(0));
        *width = Input::ScreenWidth();
    }
};

TEST(InputCurrentTest, EachEngineReadsItsOwnInputAndNoEngineGivesNeutralValues) {
    {
        // The inner scopes fix when each engine dies: the second goes first, then this one, and
        // the checks at the end run with none alive.
        Engine first;
        first.Input().SetScreenSize(800, 600);
        std::vector<bool> firstSeen;
        int firstWidth = 0;
        auto& r = first.CreateObject("reader").AddComponent<HeldReader>();
        r.seen = &firstSeen;
        r.width = &firstWidth;
        {
            Engine second;  // the newest engine is current outside of frames
            second.Input().SetScreenSize(400, 300);
            EXPECT_EQ(InputSystem::Current(), &second.Input());
            EXPECT_EQ(Input::ScreenWidth(), 400);

            // Inside its own frame the older engine reads its own input, not the newest one's.
            second.Input().QueuePointerDown(1, 1);
            // The second engine steps first, so its button is already held when the first engine's
            // reader runs and must still see false.
            second.Step(0.016f);
            first.Step(0.016f);
            EXPECT_EQ(firstSeen, std::vector<bool>{false});
            EXPECT_EQ(firstWidth, 800);
            EXPECT_TRUE(Input::GetMouseButton(0)) << "outside of frames the newest engine's";
        }
        // With the newer engine destroyed, the older one becomes current again.
        EXPECT_EQ(InputSystem::Current(), &first.Input());
        first.Input().QueuePointerDown(1, 1);
        first.Step(0.016f);
        // One entry for each step of the first engine: false from the earlier step, true from this
        // one.
        EXPECT_EQ(firstSeen, (std::vector<bool>{false, true}));
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_FALSE(Input::GetMouseButton(1)) << "only the primary button exists";
    }
    // Without an engine the static calls fall back to fixed values, such as a height of 1920,
    // instead of following a null pointer.
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::ScreenHeight(), 1920);
    LogCapture cap;
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Input.GetTouch"));
}

// ---------------------------------------------------------------- tap scripts

class TapScriptTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes whole.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gecko_taps_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        auto p = dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is handed out.
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(TapScriptTest, ReadsTapsInFrameOrder) {
    // The entry for frame 9 is written before the one for frame 3, so the checks below pass only
    // if loading sorts by frame.
    std::string f = Write("taps.json", R"([{"frame": 9, "x": 900, "y": 10}, {"frame": 3, "x": 100, "y": 1500.5}])");
    std::vector<ScriptedTap> taps;
    ASSERT_TRUE(LoadTapScript(f, taps));
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].frame, 3);
    EXPECT_EQ(taps[0].y, 1500.5f);
    EXPECT_EQ(taps[1].x, 900.f);
}

TEST_F(TapScriptTest, ErrorsNameTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* message;
        // Number of taps left in the output after the failure. When entry 1 is the bad one, entry
        // 0 stays, so a false result does not mean an empty list.
        size_t kept;
    };
    const Case cases[] = {
        {"[{\"frame\": 1, \"x\": 1, \"y\": 1}, {\"frame\": \"two\", \"x\": 1, \"y\": 1}]", ": /1/frame: expected an integer", 1},
        {"[{\"frame\": 1, \"y\": 1}]", ": /0/x: missing", 0},
        {"[{\"frame\": 1, \"x\": true, \"y\": 1}]", ": /0/x: expected a number, got true", 0},
        {"[{\"frame\": -4, \"x\": 1, \"y\": 1}]", ": /0/frame: -4 must not be negative", 0},
        // The value is named, and no frame past the limit wraps round or is kept.
        {"[{\"frame\": 18446744073709551615, \"x\": 1, \"y\": 1}]",
         ": /0/frame: 18446744073709551615 is beyond the last frame a script may name (2147483647)", 0},
        {"[{\"frame\": 9223372036854775807, \"x\": 1, \"y\": 1}]", ": /0/frame: 9223372036854775807 is beyond", 0},
        {"[{\"frame\": 1e300, \"x\": 1, \"y\": 1}]", ": /0/frame: 1e+300 is beyond", 0},
        {"[{\"frame\": 2147483647, \"x\": 1, \"y\": 1}, {\"frame\": 1, \"x\": 1e300, \"y\": 1}]",
         ": /1/x: 1e+300 is beyond any screen position", 1},
        {"[7]", ": /0: expected an object", 0},
        {"{\"frame\": 1}", ": expected an array of taps", 0},
        {"[{\"frame\": 1,", ": not valid JSON", 0},
    };
    for (const Case& c : cases) {
        std::string f = Write("bad.json", c.text);
        // A new capture for each case, so a message logged for an earlier text cannot satisfy this
        // one.
        LogCapture cap;
        std::vector<ScriptedTap> taps;
        EXPECT_FALSE(LoadTapScript(f, taps)) << c.text;
        // The expected text is the path followed by the message, which pins the file name to the
        // front of the entry's location.
        EXPECT_TRUE(cap.Contains(LogLevel::Error, f + c.message)) << c.text;
        EXPECT_EQ(taps.size(), c.kept) << c.text;
    }
    LogCapture cap;
    std::vector<ScriptedTap> taps;
    EXPECT_FALSE(LoadTapScript((dir / "missing.json").string(), taps));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "missing.json: cannot open the tap script"));
    // A folder opens as a stream on Linux; it must not pass for bad JSON.
    cap.Clear();
    EXPECT_FALSE(LoadTapScript(dir.string(), taps));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, dir.string() + ": is a folder, not a tap script"));
}

TEST_F(TapScriptTest, FloatFrameIsTruncatedWithAWarning) {
    std::string f = Write("f.json", R"([{"frame": 4.7, "x": 1, "y": 2}])");
    LogCapture cap;
    std::vector<ScriptedTap> taps;
    // A fraction is tolerated, unlike a string in the same place: 4.7 becomes 4, the load succeeds
    // and a warning names the entry.
    EXPECT_TRUE(LoadTapScript(f, taps));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].frame, 4);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, f + ": /0/frame"));
}

// Frames (engine frame counts) at which the button went down and up.
std::pair<std::vector<long long>, std::vector<long long>> PlayScript(bool scriptFirst) {
    Engine engine;
    // Frames 3 and 4 are neighbours on purpose: the first tap's release falls on the frame the
    // second one asks for.
    std::vector<ScriptedTap> taps{{3, 100, 1800}, {4, 900, 1800}, {10, 500, 500}};
    InputSystem& input = engine.Input();
    // Declared after the engine, so it is destroyed while the engine and its input still exist.
    std::unique_ptr<ScriptedInput> script;
    if (scriptFirst) {
        // The engine registers its input first; put the script ahead of it.
        engine.RemoveSystem(&input);
        script = std::make_unique<ScriptedInput>(engine, input, taps);
        engine.AddSystem(&input);
    } else {
        script = std::make_unique<ScriptedInput>(engine, input, taps);
    }
    std::vector<long long> downs, ups;
    // Fifteen steps reach past frame 11, where the last release is due.
    for (int i = 0; i < 15; ++i) {
        engine.Step(1.f / 60.f);
        if (Input::GetMouseButtonDown(0)) downs.push_back(Time::FrameCount());
        if (Input::GetMouseButtonUp(0)) ups.push_back(Time::FrameCount());
        if (Time::FrameCount() == 3) {
            // The script's y counts from the top as well: 1920 - 1800 = 120.
            EXPECT_EQ(Input::MousePosition(), Vector3(100, 120, 0));
        }
    }
    EXPECT_TRUE(script->Finished());
    return {downs, ups};
}

TEST(ScriptedInputTest, EveryTapPressesAndReleasesWhateverTheRegistrationOrder) {
    auto a = PlayScript(false);
    auto b = PlayScript(true);
    // The second tap comes right after the first release, so it lands a frame late.
    EXPECT_EQ(a.first, (std::vector<long long>{3, 5, 10}));
    // Each release follows its press by one frame. The tap meant for frame 4 goes down at 5 and up
    // at 6, and the one at 10 is back on time.
    EXPECT_EQ(a.second, (std::vector<long long>{4, 6, 11}));
    EXPECT_EQ(a, b);
}

}  // namespace
