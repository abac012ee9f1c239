/*
 * Drives the play scene as a player would: it looks controllers up afresh on each call, queues
 * pointer events at screen positions and steps frames until something has happened. HopTo ties the
 * pieces together, from finding the node and the side that offers it to the tap and the wait for
 * the gecko to stand still. The lookups can give null, so a scene has to be loaded first.
 */
#include "story/game/StoryTestScene.h"

#include "platform/core/EngineFinders.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "story/LevelController.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/StageController.h"

namespace gecko::test {

LevelController* StoryScene::Level() const { return LevelController::Instance(); }
PlayerController* StoryScene::Player() const { return env.engine.FindObjectOfType<PlayerController>(true); }
StageController* StoryScene::Stage() const { return env.engine.FindObjectOfType<StageController>(true); }

NodeController* StoryScene::Node(int index) const {
    for (NodeController* n : env.engine.FindObjectsOfType<NodeController>(true))
        if (n->GetNodeIndex() == index) return n;
    return nullptr;
}

void StoryScene::Tap(bool left) {
    float x = left ? 200.f : 880.f;
    env.engine.Input().QueuePointerMove(x, 960.f);
    env.engine.Input().QueuePointerDown(x, 960.f);
    env.Frames(1);
    // Only queued here: the release waits for the next frame the caller runs.
    env.engine.Input().QueuePointerUp(x, 960.f);
}

bool StoryScene::TapButton(const std::string& name) {
    for (Button* b : env.engine.FindObjectsOfType<Button>()) {
        const RectTransform* rect = b->gameObject().GetComponent<RectTransform>();
        if (b->gameObject().Name() != name || !rect) continue;
        const PixelRect r = rect->ScreenRect();
        const float x = r.x + r.width * 0.5f, y = r.y + r.height * 0.5f;
        env.engine.Input().QueuePointerMove(x, y);
        env.engine.Input().QueuePointerDown(x, y);
        env.Frames(1);
        env.engine.Input().QueuePointerUp(x, y);
        env.Frames(1);
        return true;
    }
    return false;
}

bool StoryScene::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        env.Frames(1);
    }
    // One last check, so a condition met by the final frame still counts.
    return done();
}

bool StoryScene::HopTo(int nodeIndex, int maxFrames) {
    PlayerController* p = Player();
    NodeController* target = Node(nodeIndex);
    if (!p || !target) return false;
    // The left ring is asked first; a target on neither side fails before any tap.
    bool left = p->GetTargetRing(true) == target;
    if (!left && p->GetTargetRing(false) != target) return false;
    Tap(left);
    return RunUntil([&] { return !p->IsGeckoMoving(); }, maxFrames);
}

}  // namespace gecko::test
