#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/scenes/SceneBuilders.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
class LevelController;
class PlayerController;
class StageController;
class NodeController;
}  // namespace gecko

namespace gecko::test {

inline std::filesystem::path StoryFixtures() { return std::filesystem::path(GECKO_TEST_FIXTURES) / "story"; }

// A headless run of the play scene on fixture content.
struct StoryScene {
    GameTestEnv env;

    explicit StoryScene(const std::filesystem::path& content = StoryFixtures()) : env(content) {
        RegisterGameScenes(env.engine);
    }
    // Loads the play scene and runs its first frame.
    void Load() {
        env.engine.LoadScene(kGameplayScene);
        env.Frames(1);
    }
    LevelController* Level() const;
    PlayerController* Player() const;
    StageController* Stage() const;
    NodeController* Node(int index) const;

    // A press on the left or right half, released on the next frame.
    void Tap(bool left);
    // A pointer press and release on the middle of the shown button of that name; false when
    // there is none.
    bool TapButton(const std::string& name);
    // Runs frames until the condition holds (checked after each frame); false after maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Taps toward `node` (which must be offered) and runs until the gecko stands still again.
    bool HopTo(int nodeIndex, int maxFrames = 600);
};

}  // namespace gecko::test
