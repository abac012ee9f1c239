#pragma once

#include "foundation/PersistentMember.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gecko {

class Label;
class RectTransform;
class Slider;

// The HUD's progress meter: the gecko's distance along a bar scaled to the world best + 4,
// with boxes at your best, the world best and the next distance to beat.
class EndlessModeGPUIController : public Behaviour {
public:
    static constexpr int kScaleMargin = 4;

    Ref<Slider> m_distanceSlider;
    Ref<Label> m_nextBoxText;
    Ref<Label> m_youPassPlayerText;  // not driven
    Ref<RectTransform> m_yourBestProgressBox;
    Ref<RectTransform> m_worldBestProgressBox;
    Ref<RectTransform> m_gecko;
    static inline int bestDistance = kScaleMargin;  // the meter's full scale
    bool isBestDistanceSet = false;
    int actualNextBoxDistance = 0;
    PersistentInt yourBestDistancePersistent{"YOUR_BEST_DISTANCE", 0};
    PersistentInt bestDistancePersistent{"WORLD_BEST_DISTANCE", 0};

    void Awake() override;
    void Start() override;
    void SetBoxPosition();
    void UpdateProgressMeter(int _distance);
    void InitProgressMeter();
    void UpdateBestDistance(int _distance);

    const char* TypeName() const override { return "EndlessModeGPUIController"; }

private:
    float MeterHeight() const;
    void UpdateGeckoPosition(float _progress);
};

}  // namespace gecko
