#pragma once

#include "platform/core/Component.h"

namespace gecko {

// The gecko model's animator. Game code drives it with six operations; the
// mesh renderer reads the resulting pose every frame. The pose follows game
// time (it freezes at time scale 0) and eases towards its targets, so the
// same calls and frame times always give the same pose.
class CreatureAnimator : public Behaviour {
public:
    void Run(bool running);       // run cycle on/off
    void Move(float v, float h);  // forward and sideways blend, -1..1
    void Jump();                  // one hop (a short arc)
    void TurnLeft();              // a quick body turn to the left
    void TurnRight();
    void InitTurn();              // back to no turn

    // Pose read by the renderer.
    struct Pose {
        float runPhase = 0.f;     // radians, advancing while running
        float runBlend = 0.f;     // 0 idle .. 1 full run
        float turn = 0.f;         // -1 full left .. 1 full right
        float jumpHeight = 0.f;   // world units above the ground
        float forward = 0.f, sideways = 0.f;
        bool operator==(const Pose&) const = default;
    };
    const Pose& GetPose() const { return m_pose; }
    bool IsRunning() const { return m_running; }
    int JumpCount() const { return m_jumps; }

    float runCycleSpeed = 14.f;   // radians per second at full run
    float turnSpeed = 6.f;        // turn units per second
    float jumpDuration = 0.35f;
    float jumpPeak = 0.4f;

    bool IsJumping() const { return m_jumpTime >= 0.f; }

    // Moves the pose on by dt seconds (Update does it with the frame's game time).
    void Advance(float dt);
    void Update() override;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<CreatureAnimator>(*this); }
    const char* TypeName() const override { return "CreatureAnimator"; }

private:
    Pose m_pose;
    bool m_running = false;
    float m_targetTurn = 0.f;
    float m_targetForward = 0.f, m_targetSideways = 0.f;
    float m_jumpTime = -1.f;
    int m_jumps = 0;
};

}  // namespace gecko
