#pragma once

namespace gecko {

class Engine;

// Headless endless runs (--endless): the start without the menu, and the watch that ends
// the run and logs its resident memory.
class EndlessHeadlessRun {
public:
    static constexpr int kMemoryCheckpoint = 500;  // distance of the first memory figure
    static constexpr int kUndyingShields = 1000000;  // --autoplay-undying
    static constexpr int kUndyingPatienceFrames = 60;

    // Chooses the 1-based stage and switches endless mode on.
    static void Select(int _stage);
    // The resident memory of the process in kB, 0 when unknown.
    static long ResidentKb();

    explicit EndlessHeadlessRun(int _stopDistance) : m_stopDistance(_stopDistance) {}
    // After each frame: true when the run is done (the distance is reached, or the run is
    // over and its end-of-run screen is up).
    bool Done(Engine& _engine);

private:
    int m_stopDistance = 0;
    bool m_loggedCheckpoint = false;
    int m_framesSinceOver = 0;
};

}  // namespace gecko
