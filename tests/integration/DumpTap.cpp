/*
 * Taps a dumped button by queuing a press at its middle, running one frame so that the press is
 * taken in by itself, then queuing the release and running the settling frames.
 */
#include "integration/DumpTap.h"

#include "app/GameApp.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace gecko::test {

void TapDumpButton(GameApp& app, const nlohmann::ordered_json& button, int settleFrames) {
    const float x = button["x"].get<float>() + button["w"].get<float>() * 0.5f;
    const float y = button["y"].get<float>() + button["h"].get<float>() * 0.5f;
    app.GetEngine().Input().QueuePointerMove(x, y);
    app.GetEngine().Input().QueuePointerDown(x, y);
    app.RunFrames(1);
    app.GetEngine().Input().QueuePointerUp(x, y);
    app.RunFrames(settleFrames);
}

}  // namespace gecko::test
