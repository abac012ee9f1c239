#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "story/PlayerController.h"
#include "platform/math/Vector.h"

namespace gecko {

class InputSystem;
class PlayerController;
class NodeController;

// Plays the story headless the way a player would: it looks at the gecko, the
// offered nodes and the enemies of the nodes switched on around it, learns
// each enemy's round by watching it, and taps the side of a node whose way it
// expects to stay clear, waiting for a gap when none is. Taps go through the
// input system, like a player's.
class AutoplayBot : public EngineSystem {
public:
    static constexpr float SAFETY_MARGIN = 0.06f;   // world units added to the two radii (remembered moves)
    static constexpr int PATIENCE_FRAMES = 1500;    // after this long without a gap it goes anyway
    static constexpr int LEARN_FRAMES = 960;        // an enemy watched this long without a repeat is guessed
    static constexpr int COOLDOWN_FRAMES = 4;       // frames between taps
    static constexpr int READ_FRAMES = 45;          // how long it looks at a slide or prompt

    AutoplayBot(Engine& engine, InputSystem& input);
    ~AutoplayBot() override;
    void AfterLateUpdate() override;
    void OnSceneUnloaded() override;

    int TapCount() const { return m_taps; }
    // Frames it waits for a gap before it goes anyway (PATIENCE_FRAMES unless set).
    void SetPatience(int _frames) { m_patience = _frames; }
    // When its patience runs out it runs through with a power charge, if one is left.
    void SetUsePowerCharges(bool _on) { m_usePowerCharges = _on; }

    // Whether the straight run from `from` to `to` at `speed` misses every watched enemy.
    bool IsRunClear(Vector3 from, Vector3 to, float speed, float geckoRadius) const;

private:
    static constexpr int SPAN = 6;          // frames between the samples a velocity is read from
    static constexpr int MEMORY = 2400;     // frames of each enemy's way the bot remembers (40 s)
    struct Track {
        std::vector<Vector3> ring;          // MEMORY positions, ring buffer
        std::vector<float> speeds;          // how fast it went at each sample
        int head = 0;                       // slot of the newest sample
        int samples = 0;
        float radius = 0.f;
        long long seen = 0;
        int match = -1;                     // age (frames) of the remembered moment most like now; -1 none
        float rate = 1.f;                   // speed now / speed then
        Vector3 At(int age) const { return ring[static_cast<size_t>((head - age + MEMORY) % MEMORY)]; }
        float SpeedAt(int age) const { return speeds[static_cast<size_t>((head - age + MEMORY) % MEMORY)]; }
    };
    void Observe();
    // Where the enemy will be `frames` from now, and whether it is only a guess.
    Vector3 Predict(const Track& t, int frames, bool& guess) const;
    void FindMatch(Track& t, int lookahead) const;
    void Tap(float x, float y);
    // On the level-fail screen: try again at once. True when it did.
    bool TapRetry();
    // Presses the HUD's power-charge box. True when it did.
    bool TapPowerCharge();
    // A screen that only waits to be read (a cutscene slide, a prompt): after READ_FRAMES, its
    // button that leads on. True when it pressed one.
    bool TapLeadOn();

    Engine& m_engine;
    InputSystem& m_input;
    Ref<PlayerController> m_player;
    std::unordered_map<const void*, Track> m_tracks;
    bool m_pressed = false;
    float m_pressX = 0, m_pressY = 0;
    int m_cooldown = 0;
    int m_waited = 0;
    int m_patience = PATIENCE_FRAMES;
    bool m_usePowerCharges = false;
    int m_taps = 0;
    int m_reading = 0;                      // frames a lead-on button has been on screen
    float m_frameDt = 1.f / 60.f;
};

}  // namespace gecko
