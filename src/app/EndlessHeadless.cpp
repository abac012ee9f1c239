#include "app/EndlessHeadless.h"

#include <fstream>
#include <string>
#include <unistd.h>

#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "progression/EconomyManager.h"
#include "screens/EndlessModeFailScreenUIController.h"
#include "story/LevelController.h"

namespace gecko {

namespace {
// The longest wait for the end-of-run screen after the fatal hit (the fall and the camera's
// track-down take a few seconds).
constexpr int kMaxFramesAfterRunOver = 900;
}  // namespace

void EndlessHeadlessRun::Select(int _stage) {
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (!esm) return;
    // The stage configurations load with the start-up sequence, which has not run yet.
    esm->Init();
    esm->SelectEndlessStage(_stage - 1);
    // As the stage picker does: the run's MATCH event reports the balance it was loaded with,
    // which is read here ahead of the start-up sequence.
    if (EconomyManager* economy = GameStateManager::EconomyManager()) economy->InitStartMoney();
    if (esm->m_initWalletPostMatch) esm->m_initWalletPostMatch();
    Log::Info("Endless run of stage " + std::to_string(_stage) + " from the command line");
}

long EndlessHeadlessRun::ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool EndlessHeadlessRun::Done(Engine& _engine) {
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
    // The end-of-run screen is up (its first frame wrote the run's figures): the run is over,
    // before anyone presses its retry button.
    if (_engine.FindObjectOfType<EndlessModeFailScreenUIController>()) return true;
    LevelController* lc = LevelController::Instance();
    if (!lc || !lc->IsGameOver()) return false;
    return ++m_framesSinceOver > kMaxFramesAfterRunOver;
}

}  // namespace gecko
