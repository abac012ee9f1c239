#include "app/EndlessHeadless.h"

#include <fstream>
#include <string>
#include <unistd.h>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "story/LevelController.h"

namespace gecko {

namespace {
// Frames the end-of-run screen stays before a bot run stops (its first frame has run).
constexpr int kFramesAfterRunOver = 90;
}  // namespace

void EndlessHeadlessRun::Select(int _stage) {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (!esm) return;
    esm->SelectEndlessStage(_stage - 1);
    Log::Info("Endless run of stage " + std::to_string(_stage) + " from the command line");
}

long EndlessHeadlessRun::ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool EndlessHeadlessRun::Done(Engine& /*_engine*/) {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    const int distance = em ? em->GetDistance() : 0;
    if (!m_loggedCheckpoint && distance >= kMemoryCheckpoint) {
        m_loggedCheckpoint = true;
        Log::Info("Endless: distance " + std::to_string(distance) + ", resident memory " + std::to_string(ResidentKb()) +
                  " kB");
    }
    if (m_stopDistance > 0 && distance >= m_stopDistance) {
        Log::Info("Endless: distance " + std::to_string(distance) + ", resident memory " + std::to_string(ResidentKb()) +
                  " kB");
        return true;
    }
    LevelController* lc = LevelController::Instance();
    if (lc && lc->IsGameOver()) return ++m_framesSinceOver > kFramesAfterRunOver;
    return false;
}

}  // namespace gecko
