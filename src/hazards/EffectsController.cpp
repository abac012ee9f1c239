#include "hazards/EffectsController.h"

#include <algorithm>
#include <memory>

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/ParticleBurst.h"
#include "platform/tween/ShakeTween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "world/TextLabel.h"
#include "world/WorldPlayLink.h"

namespace gecko {

namespace {
// Where a HUD element is, as a point of the canvas camera: a UI element's transform keeps
// only its offset, so its place comes from its laid-out rectangle.
Vector3 CanvasPointOf(GameObject& obj, const Camera* canvasCam, float canvasZ) {
    const RectTransform* rect = obj.GetComponent<RectTransform>();
    // Without a rectangle or a canvas camera the plain transform position is returned, with its
    // own z instead of canvasZ.
    if (!rect || !canvasCam) return obj.transform().Position();
    const UIRect r = rect->WorldRect();
    // At least 1, so the divisions below stay defined while the camera has no size.
    const float w = static_cast<float>(std::max(1, canvasCam->PixelWidth()));
    const float h = static_cast<float>(std::max(1, canvasCam->PixelHeight()));
    // The rectangle's centre as a fraction of the canvas: x 900 and width 100 on 1000 pixels give
    // (900 + 50) / 1000 = 0.95.
    Vector3 p = canvasCam->ViewportToWorldPoint({(r.x + r.width * 0.5f) / w, (r.y + r.height * 0.5f) / h, 0.f});
    p.z = canvasZ;
    return p;
}
}  // namespace

// Each row is strength, seconds, amplitude, in the order of EffectIntensity's fields. Both numbers
// are floats, so reordering those fields would swap them silently.
std::vector<EffectIntensity> EffectsController::DefaultIntensities() {
    return {
        {EFFECT_INTENSITY::VERY_SOFT, 0.05f, 0.2f},
        {EFFECT_INTENSITY::SOFT_MEDIUM, 0.12f, 0.45f},
        {EFFECT_INTENSITY::SOFT_SHORT, 0.08f, 0.6f},
        {EFFECT_INTENSITY::HARD, 0.3f, 1.0f},
    };
}

bool EffectsController::IsHapticOn() { return PersistentBool(HAPTIC_ON, true).Get(); }

std::string EffectsController::EnergyText(double addedEnergy) { return FormatDoubleShortest(addedEnergy); }

// Has no sequence per strength: it writes the chosen row into the one haptic step and then plays
// the sequence.
void EffectsController::PlayHapticEffect(EFFECT_INTENSITY intensity) {
    FeedbackSequence* player = m_hapticPlayer.Get();
    if (!player || !IsHapticOn()) return;
    HapticStep* haptic = nullptr;
    // A failed cast assigns null, so haptic is null after the loop unless a step matched.
    for (auto& step : player->steps)
        if ((haptic = dynamic_cast<HapticStep*>(step.get()))) break;
    if (!haptic) {
        Log::Warning("EffectsController: the haptic sequence has no continuous haptic step");
        return;
    }
    // With duplicate rows for a strength the first one counts.
    const EffectIntensity* row = nullptr;
    for (const EffectIntensity& r : m_effectIntensities)
        if (r.m_effectIntensity == intensity) {
            row = &r;
            break;
        }
    if (!row) {
        Log::Warning("EffectsController: no haptic row for strength " + std::to_string(static_cast<int>(intensity)));
        return;
    }
    // Equal minimum and maximum leave a range of no width, so the pulse has exactly the row's
    // strength and length.
    haptic->minAmplitude = haptic->maxAmplitude = row->m_intensity;
    haptic->minDuration = haptic->maxDuration = row->m_duration;
    player->Initialization();
    player->PlayFeedbacks();
}

void EffectsController::ShakeScreen() {
    if (WorldPlayLink::Current().IsLevelEditor()) return;
    if (FeedbackSequence* shake = m_shakeCameraPlayer.Get()) shake->PlayFeedbacks();
}

void EffectsController::EnableTrails() {
    if (Behaviour* trail = m_trailRenderer.Get()) trail->SetEnabled(true);
}

void EffectsController::DisableTrails() {
    if (Behaviour* trail = m_trailRenderer.Get()) trail->SetEnabled(false);
}

// The text is stored before any label is looked for, so CollectibleTextValue is right even without
// one. A HUD label wins over a world label, and the object itself over its children.
void EffectsController::SetCollectibleText(const std::string& text) {
    m_collectibleTextValue = text;
    if (GameObject* obj = m_CollectibleText.Get()) {
        // A HUD label or a label in the world, whichever the template carries.
        Label* hud = obj->GetComponent<Label>();
        if (!hud) hud = obj->GetComponentInChildren<Label>(true);
        if (hud) {
            hud->SetText(text);
            return;
        }
        TextLabel* label = obj->GetComponent<TextLabel>();
        if (!label) label = obj->GetComponentInChildren<TextLabel>(true);
        if (label) label->SetText(text);
    }
}

void EffectsController::PlayCollectibleEffect(Transform& collectiblePosition, double addedEnergy) {
    GameObject* icon = m_CollectibleEffectIcon.Get();
    if (!icon) return;

    // The bug's place on screen, as a point of the HUD canvas's camera.
    Vector3 p = collectiblePosition.Position();
    Camera* main = Camera::Main();
    Camera* canvasCam = m_canvasCamera.Get();
    if (main && canvasCam) p = canvasCam->ViewportToWorldPoint(main->WorldToViewportPoint(p));
    const float canvasZ = canvasCam ? canvasCam->transform().Position().z : p.z;
    const Vector3 start(p.x, p.y, canvasZ);
    icon->transform().SetPosition(start);

    GameObject* coinBox = WorldPlayLink::Current().CoinBox();
    const Vector3 goal = coinBox ? CanvasPointOf(*coinBox, canvasCam, canvasZ) : start;
    const float duration = m_CollectibleEffectIconDuration;
    Ref<EffectsController> self(this);

    // One flight: the copies and the number land together, and the first to land brings the
    // coins and the arrival feedback. Two feedbacks in one frame would sound the same clip twice
    // and stack two shakes, the second starting off the first's offset and leaving the counter off.
    auto landed = std::make_shared<bool>(false);
    auto land = [self, landed, addedEnergy] {
        if (*landed) return;
        *landed = true;
        EffectsController* fx = self.Get();
        if (!fx) return;
        fx->m_coinsInFlight = std::max(0.0, fx->m_coinsInFlight - addedEnergy);
        fx->PlayArrivalFeedback();
        fx->m_onCollectibleLanded.Invoke();
    };
    bool flying = false;

    // Over whatever the HUD shows meanwhile (a tutorial panel), the number over its coins.
    icon->transform().SetAsLastSibling();
    if (GameObject* text = m_CollectibleText.Get()) text->transform().SetAsLastSibling();

    if (ParticleBurst* burst = m_collectibleBurst.Get()) {
        ParticleBurst::Burst b;
        b.count = COLLECTIBLE_COPIES;
        b.from = start;
        b.to = goal;
        b.spread = m_CollectibleEffectIconSpread;
        b.duration = duration;
        b.onComplete = land;
        flying = burst->Emit(b);
    }

    if (GameObject* text = m_CollectibleText.Get()) {
        SetCollectibleText(EnergyText(addedEnergy));
        text->transform().SetPosition(start);
        text->SetActive(true);
        Ref<GameObject> textRef(text);
        auto flight = Tweens::Move(text->transform(), goal, duration);
        flight->SetEase(Ease::Linear);
        flight->OnComplete([textRef, land] {
            if (GameObject* t = textRef.Get()) t->SetActive(false);
            land();
        });
        flying = true;
    }
    if (flying) m_coinsInFlight += addedEnergy;
}

void EffectsController::PlayArrivalFeedback() {
    ++m_arrivalCount;
    WorldPlayLink& play = WorldPlayLink::Current();
    play.PlaySfx(ENERGY_SOUND);
    GameObject* box = play.CoinBox();
    if (!box) return;
    // A flight landing while the last shake runs: that shake ends at once where it began, so
    // the new one starts from the box's resting place, not from a shaken offset.
    if (m_coinBoxShake && m_coinBoxShake->IsActive() && m_shakenBox.Get() == box) {
        m_coinBoxShake->Kill();
        box->transform().SetLocalPosition(m_coinBoxRest);
    }
    m_shakenBox = box;
    m_coinBoxRest = box->transform().LocalPosition();
    m_coinBoxShake = Tweens::ShakePosition(box->transform(), COIN_BOX_SHAKE_DURATION, COIN_BOX_SHAKE_STRENGTH,
                                           COIN_BOX_SHAKE_VIBRATO, COIN_BOX_SHAKE_RANDOMNESS, false, false);
}

}  // namespace gecko
