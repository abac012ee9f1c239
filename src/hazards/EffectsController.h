#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/PersistentMember.h"
#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResponseEvent.h"
#include "platform/math/Vector.h"

namespace gecko {

class Camera;
class FeedbackSequence;
class ParticleBurst;
class ShakeTween;
class GameObject;
class Transform;

enum class EFFECT_INTENSITY : int {
    VERY_SOFT = 0,
    SOFT_MEDIUM = 1,
    SOFT_SHORT = 2,
    HARD = 3,
};

// One haptic strength.
struct EffectIntensity {
    EFFECT_INTENSITY m_effectIntensity = EFFECT_INTENSITY::VERY_SOFT;
    float m_duration = 0.f;   // seconds
    float m_intensity = 0.f;  // haptic amplitude, 0 to 1

    template <class V>
    void Reflect(V& v) {
        v.Field("m_effectIntensity", m_effectIntensity);
        v.Field("m_duration", m_duration);
        v.Field("m_intensity", m_intensity);
    }
};

// Plays the gameplay feedback: haptic pulses, the camera shake and the coin
// flight from an eaten bug to the HUD coin box. The gameplay scene's singleton.
class EffectsController : public Singleton<EffectsController> {
public:
    static constexpr const char* kTypeName = "EffectsController";
    static constexpr const char* HAPTIC_ON = "HapticOn";
    static constexpr int COLLECTIBLE_COPIES = 8;             // coin icons of the icon's burst
    static constexpr float COIN_BOX_SHAKE_DURATION = 0.8f;   // seconds
    static constexpr float COIN_BOX_SHAKE_STRENGTH = 10.f;
    static constexpr int COIN_BOX_SHAKE_VIBRATO = 10;
    static constexpr float COIN_BOX_SHAKE_RANDOMNESS = 90.f;  // degrees
    static constexpr const char* ENERGY_SOUND = "SFX_PLAYER_ENERGY_INCREASES";

    // Haptic Settings
    Ref<FeedbackSequence> m_hapticPlayer;  // holds one continuous haptic step
    std::vector<EffectIntensity> m_effectIntensities = DefaultIntensities();
    // Shake Camera Settings
    Ref<FeedbackSequence> m_shakeCameraPlayer;
    // Trails effects settings
    Ref<Behaviour> m_trailRenderer;
    // Collectible Settings
    Ref<GameObject> m_CollectibleEffectIcon;  // flying coin icon template
    // The icon's particles: copies of the icon that fly with the number. Without it only the
    // number flies.
    Ref<ParticleBurst> m_collectibleBurst;
    float m_CollectibleEffectIconSpread = 1.f;  // the copies start up to this far from the bug, on x and y (canvas camera units)
    Ref<GameObject> m_CollectibleText;        // flying number (its label shows the amount)
    float m_CollectibleEffectIconDuration = 0.4f;  // seconds
    Ref<Camera> m_canvasCamera;
    // Raised when a coin flight lands (the coins it carries count from then on).
    VoidResponseEvent m_onCollectibleLanded;

    // The settings screen's switch, read from the store at each pulse so a change there counts at once.
    static bool IsHapticOn();

    // Rows used when no configuration gives them (designer values).
    static std::vector<EffectIntensity> DefaultIntensities();

    void PlayHapticEffect(EFFECT_INTENSITY intensity);
    void ShakeScreen();
    void EnableTrails();
    void DisableTrails();
    void PlayCollectibleEffect(Transform& collectiblePosition, double addedEnergy);

    // The amount as the flying number shows it (decimal text).
    static std::string EnergyText(double addedEnergy);
    // Last text given to the flying number (what its label shows).
    const std::string& CollectibleTextValue() const { return m_collectibleTextValue; }
    // Arrival feedbacks played so far (sound + coin box shake), for the HUD and tests.
    int ArrivalCount() const { return m_arrivalCount; }
    // Coins of the flights still in the air: the HUD counter shows them once they land.
    double CoinsInFlight() const { return m_coinsInFlight; }

    const char* TypeName() const override { return "EffectsController"; }

private:
    void PlayArrivalFeedback();
    void SetCollectibleText(const std::string& text);

    std::string m_collectibleTextValue;
    int m_arrivalCount = 0;
    double m_coinsInFlight = 0.0;
    std::shared_ptr<ShakeTween> m_coinBoxShake;
    Ref<GameObject> m_shakenBox;
    Vector3 m_coinBoxRest;  // the shaken box's local position before its shake
};

}  // namespace gecko
