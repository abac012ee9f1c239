/*
 * Draws the progress of a run on a vertical meter whose full height stands for bestDistance. Start
 * places the boxes from the stored distances, and UpdateProgressMeter then moves the slider and
 * the gecko for a reported distance. Once the run reaches the full scale, that distance becomes
 * the new scale and the boxes are laid out again. The scale is static, so it is shared by all
 * instances and outlives them, and Awake sets it afresh.
 */
#include "screens/EndlessModeGPUIController.h"

#include "endless/EndlessModeManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace gecko {

namespace {

// Zero means there is no distance to beat; a missing manager or leaderboard gives the same answer.
int NextBestDistance(int _distance) {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    return em && em->m_leaderboard ? em->m_leaderboard->GetNextBestDistance(_distance) : 0;
}

// The next box is the label's parent object.
GameObject* NextBox(Label* _label) {
    Transform* parent = _label ? _label->transform().Parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

void SetLocalY(RectTransform* _rect, float _y) {
    if (_rect) _rect->anchoredPosition.y = _y;
}

}  // namespace

void EndlessModeGPUIController::Awake() { bestDistance = bestDistancePersistent.Get() + kScaleMargin; }

void EndlessModeGPUIController::Start() {
    if (Slider* s = m_distanceSlider.Get()) s->SetValue(0.f);
    SetBoxPosition();
}

// The height is that of the fill's parent, the area the fill moves in, not of the fill itself. If
// a link in the chain is missing it is 0 and the markers all sit at the bottom.
float EndlessModeGPUIController::MeterHeight() const {
    Slider* s = m_distanceSlider.Get();
    RectTransform* fill = s ? s->fillRect.Get() : nullptr;
    Transform* area = fill ? fill->transform().Parent() : nullptr;
    RectTransform* rect = area ? area->gameObject().GetComponent<RectTransform>() : nullptr;
    return rect ? rect->GetRect().height : 0.f;
}

void EndlessModeGPUIController::SetBoxPosition() {
    const int world = bestDistancePersistent.Get();
    const int yours = yourBestDistancePersistent.Get();
    actualNextBoxDistance = NextBestDistance(yours);
    Label* next = m_nextBoxText.Get();
    if (actualNextBoxDistance != 0) {
        if (next) next->SetText(std::to_string(actualNextBoxDistance));
    } else if (GameObject* box = NextBox(next)) {
        box->SetActive(false);
    }
    // The stored best sets the scale on the first layout only. Later layouts come from
    // UpdateBestDistance, whose new scale would be overwritten without this flag.
    if (!isBestDistanceSet) {
        bestDistance = world + kScaleMargin;
        isBestDistanceSet = true;
    }
    const float h = MeterHeight();
    const float scale = bestDistance > 0 ? static_cast<float>(bestDistance) : 1.f;
    // With a world best of 96 the scale is 100; on a meter 400 high a best of 50 sits at 200 and
    // the world best at 384.
    SetLocalY(m_yourBestProgressBox.Get(), static_cast<float>(yours) / scale * h);
    if (RectTransform* w = m_worldBestProgressBox.Get()) {
        // Equal distances would put both boxes on the same spot, so the world box gives way.
        if (world == yours)
            w->gameObject().SetActive(false);
        else
            SetLocalY(w, static_cast<float>(world) / scale * h);
    }
    SetLocalY(m_gecko.Get(), 0.f);
}

void EndlessModeGPUIController::UpdateProgressMeter(int _distance) {
    const float scale = bestDistance > 0 ? static_cast<float>(bestDistance) : 1.f;
    const float progress = static_cast<float>(_distance) / scale;
    if (Slider* s = m_distanceSlider.Get()) s->SetValue(progress);
    GameObject* nextBox = NextBox(m_nextBoxText.Get());
    if (_distance == bestDistancePersistent.Get() && nextBox && nextBox->ActiveSelf()) nextBox->SetActive(false);
    // The meter rescales so the gecko stays at the top.
    if (progress >= 1.f) UpdateBestDistance(_distance);
    // This has to follow the rescale, because SetBoxPosition puts the gecko back at 0. The
    // progress is still the one measured against the old scale.
    UpdateGeckoPosition(progress);
    // The match is exact: the next target is fetched in the call whose distance equals the current
    // one.
    if (_distance == actualNextBoxDistance) {
        actualNextBoxDistance = NextBestDistance(actualNextBoxDistance);
        if (Label* l = m_nextBoxText.Get()) l->SetText(std::to_string(actualNextBoxDistance));
    }
}

void EndlessModeGPUIController::UpdateBestDistance(int _distance) {
    // The scale is replaced before the layout, which divides by it. Nothing is stored here; the
    // saved bests stay as they are.
    bestDistance = _distance;
    SetBoxPosition();
}

void EndlessModeGPUIController::UpdateGeckoPosition(float _progress) { SetLocalY(m_gecko.Get(), MeterHeight() * _progress); }

void EndlessModeGPUIController::InitProgressMeter() {
    if (Slider* s = m_distanceSlider.Get()) s->SetValue(0.f);
}

}  // namespace gecko
