/*
 * Turns gameplay events into feedback: a haptic pulse chosen by strength, a camera shake, a trail
 * switch, and a flight from a spot in the world to the HUD coin box. For the flight, start and
 * goal are first brought into the canvas camera's space, then tweens move icon copies and the
 * amount text between them. The last icon copy and the text each end in PlayArrivalFeedback, which
 * counts, plays the sound and shakes the box. Scene references are looked up at each use, and an
 * effect whose reference is empty is skipped.
 */
#include "hazards/EffectsController.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/render/scene/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "world/TextLabel.h"
#include "world/WorldPlayLink.h"

namespace gecko {

namespace {
// A particle-system icon is told apart by its component's type name, so the
// check holds whichever renderer library provides particles.
bool HasParticleSystem(const GameObject& obj) {
    // Destroyed components can still be in the list, so they are passed over. The names are
    // compared by content, since equal literals may have different addresses.
    for (const auto& c : obj.Components())
        if (!c->IsDestroyed() && std::strcmp(c->TypeName(), "ParticleSystem") == 0) return true;
    return false;
}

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

// The icon is required even for the number: without it neither flies.
void EffectsController::PlayCollectibleEffect(Transform& collectiblePosition, double addedEnergy) {
    GameObject* icon = m_CollectibleEffectIcon.Get();
    if (!icon) return;

    // The bug's place on screen, as a point of the HUD canvas's camera.
    Vector3 p = collectiblePosition.Position();
    Camera* main = Camera::Main();
    Camera* canvasCam = m_canvasCamera.Get();
    // A viewport point is a fraction of the view, so it carries over between cameras: a bug at
    // (0.5, 0.5) of the main view starts in the middle of the canvas view. If either camera is
    // missing, the world position is used.
    if (main && canvasCam) p = canvasCam->ViewportToWorldPoint(main->WorldToViewportPoint(p));
    const float canvasZ = canvasCam ? canvasCam->transform().Position().z : p.z;
    const Vector3 start(p.x, p.y, canvasZ);
    icon->transform().SetPosition(start);

    GameObject* coinBox = WorldPlayLink::Current().CoinBox();
    // Without a coin box the goal is the start: the tweens still run their full time and the
    // arrival still plays.
    const Vector3 goal = coinBox ? CanvasPointOf(*coinBox, canvasCam, canvasZ) : start;
    const float duration = m_CollectibleEffectIconDuration;
    Ref<EffectsController> self(this);

    // Copies are made just for a particle icon; with another icon the text flies alone.
    if (HasParticleSystem(*icon)) {
        Engine& engine = Engine::Current();
        Transform* parent = icon->transform().Parent();
        for (int i = 0; i < COLLECTIBLE_COPIES; ++i) {
            GameObject* copy = engine.Clone(*icon, parent);
            if (!copy) continue;
            // Scatters the copies by up to 1 unit on x and y. They share goal and duration, so
            // they draw together on the way.
            Vector3 offset(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), 0.f);
            copy->transform().SetPosition(icon->transform().Position() + offset);
            copy->SetActive(true);
            // Only copy 7 reports its arrival, so the eight copies give one sound and one shake.
            const bool last = i == COLLECTIBLE_COPIES - 1;
            Ref<GameObject> copyRef(copy);
            auto flight = Tweens::Move(copy->transform(), goal, duration);
            flight->SetEase(Ease::Linear);
            // The callback runs after this method has returned, when the copy or this controller
            // may be gone, so it holds Refs and checks them.
            flight->OnComplete([copyRef, self, last] {
                if (GameObject* c = copyRef.Get()) {
                    c->SetActive(false);
                    Engine::Current().Destroy(c);
                }
                if (last)
                    if (EffectsController* fx = self.Get()) fx->PlayArrivalFeedback();
            });
        }
    }

    // The text object is reused, not cloned: it is put back at the start here and hidden at the
    // goal, not destroyed.
    if (GameObject* text = m_CollectibleText.Get()) {
        SetCollectibleText(EnergyText(addedEnergy));
        text->transform().SetPosition(start);
        text->SetActive(true);
        Ref<GameObject> textRef(text);
        auto flight = Tweens::Move(text->transform(), goal, duration);
        flight->SetEase(Ease::Linear);
        flight->OnComplete([textRef, self] {
            if (GameObject* t = textRef.Get()) t->SetActive(false);
            if (EffectsController* fx = self.Get()) fx->PlayArrivalFeedback();
        });
    }
}

void EffectsController::PlayArrivalFeedback() {
    // Counted before the coin box is looked up, so an arrival without a box counts too.
    ++m_arrivalCount;
    WorldPlayLink& play = WorldPlayLink::Current();
    play.PlaySfx(ENERGY_SOUND);
    if (GameObject* box = play.CoinBox())
        Tweens::ShakePosition(box->transform(), COIN_BOX_SHAKE_DURATION, COIN_BOX_SHAKE_STRENGTH, COIN_BOX_SHAKE_VIBRATO,
                              COIN_BOX_SHAKE_RANDOMNESS, false, false);
}

}  // namespace gecko
