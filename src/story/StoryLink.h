#pragma once

#include <string>

#include "foundation/Seams.h"

namespace gecko {

class GameObject;

// The current skin's effect on the gecko and its bugs.
struct GeckoSkinTraits {
    float m_speed = 0.f;             // added to the movement speed
    float m_size = 1.f;              // uniform scale of the gecko
    float m_energyMultiplier = 1.f;  // multiplies bug payouts
};

// What the story (node graph, level progression, the gecko) must ask of the layers above it,
// one interface per layer reached; the endless switch and chunk come from WorldEndlessLink.
// What the story only announces goes out on StoryChannels. The scene builders register the
// game's answers with the registry; tests may install their own with SetCurrent. Without
// either the answers are those of a story run with none of those layers: neutral values.

// Endless mode.
class StoryEndlessLink : public RegistrySlot<StoryEndlessLink> {
public:
    virtual ~StoryEndlessLink() = default;
    // 1-based endless stage being played.
    virtual int EndlessStage() const { return 1; }
    // Countdown start for an endless stage, and seconds between its steps.
    virtual int EndlessMaxScore(int) const { return 0; }
    virtual float EndlessScoreReductionRate() const { return 1.f; }
};

// Progression: the skin and the upgrades.
class StoryProgressionLink : public RegistrySlot<StoryProgressionLink> {
public:
    virtual ~StoryProgressionLink() = default;
    virtual GeckoSkinTraits CurrentSkin() const { return {}; }
    // Body material of the chosen skin; "" keeps the default.
    virtual std::string CurrentSkinMaterial() const { return {}; }
    virtual int RemainingShields() const { return 0; }
    virtual float MovementSpeed() const { return 0.f; }
    virtual int RemainingPowerCharge() const { return 0; }
};

// The HUD.
class StoryHudLink : public RegistrySlot<StoryHudLink> {
public:
    virtual ~StoryHudLink() = default;
    // The endless score star template and the score box it flies to, or null.
    virtual GameObject* ScoreStarTemplate() const { return nullptr; }
    virtual GameObject* ScoreBox() const { return nullptr; }
};

}  // namespace gecko
