#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"
#include "platform/render/scene/CreatureMeshRenderer.h"
#include "services/LocalizationManager.h"

namespace gecko {

class FeedbackSequence;
class GeckoPreview;
class Image;
class Label;
class PlayerController;
struct SkinSO;

enum class GECKO_RENDERERS { LEFT = 0, MIDDLE = 1, RIGHT = 2 };

// The Skins tab: three gecko previews that slide and wrap, the selected skin's description,
// how to unlock it, and its buy or equip button. Also shows a single skin for the unlock notice.
class SkinUIOverlayController : public Behaviour, public LanguageListener {
public:
    static constexpr int MAX_DISPLAYED_GECKOS = 2;
    static constexpr float NAVIGATION_DURATION = 0.2f;  // seconds of a slide

    Ref<Label> m_skinNotificationDescText;
    Ref<Label> m_skinNotificationNameText;   // the unlocked skin's name on the notice
    Ref<Label> m_skinNotificationPriceText;  // whether it is the player's now or must be bought
    Ref<GameObject> m_geckoUIContainer;
    Ref<Label> m_skinNameText;  // the selected skin's name
    Ref<Label> m_skinDescriptionText;
    Ref<GameObject> m_skinButtonsContainer;
    Ref<GameObject> m_skinLockStateContainer;
    Ref<Label> m_skinLockStateText;
    Ref<GameObject> m_previousLockState, m_nextLockState;
    Ref<GameObject> m_skinUnlockStateContainer;
    Ref<Label> m_skinPrice;
    Ref<GameObject> m_cantAffordText;  // under the buy button while the coins fall short
    Ref<GameObject> m_buyButton, m_equipButton;
    std::string m_selectedButtonState = "ui_button_secondary";
    std::string m_normalButtonState = "ui_button_primary";
    // Per slot, in screen order once a slide has settled (the lists rotate with the previews).
    std::vector<Ref<FeedbackSequence>> m_geckoNavigationFeedbacks;
    std::vector<Ref<GeckoPreview>> m_geckoRotationFeedbacks;
    std::vector<Ref<CreatureMeshRenderer>> m_geckoMeshRenderers;
    std::vector<Ref<GameObject>> m_geckoSlots;  // the slot objects that slide
    Ref<CreatureMeshRenderer> m_geckoGameplayMeshRenderer;  // optional: the gecko behind the menu
    Ref<PlayerController> m_playerController;               // optional: the gameplay gecko
    Vector3 m_geckoDefaultRotation;                         // degrees
    Vector3 m_slotPositions[3];                             // local positions of left, middle, right
    Vector3 m_leftEntranceNav, m_rightEntranceNav;          // where a wrapping preview leaves and enters
    Ref<Image> circleEffectImage, geckoCircleEffectImage;
    // Material names to looks (the game's material table).
    std::function<CreatureMaterial(const std::string&)> m_materialFor;

    size_t m_wrapColumns = 44;      // characters a line of the description and lock texts
    bool m_isNotification = false;  // shows single skins only, never the equipped one by itself
    int m_currentSelectedSkin = 0;
    int m_currentDisplayedGecko = 1;

    void NextSkin();
    void PrevSkin();
    void BuySkin();
    void EquipSkin();
    void ExitSkinUIOverlay();
    void InitSkin();
    void DisplayUnlockedSkinNotification(int id);

    void UpdateSkinUI();
    void ChangeSkin(int id);
    void InitSkinState(int id);
    void InitEquipButtonState(int id);
    void InitLockStates();
    void UpdateLockState(int id, GameObject* lockImage);
    void SetRendererMaterial(int slot, int id);
    void InitMainGeckoTexture(const SkinSO& skin);
    void UpdateSkinDescription();
    void InitGeckoSkinRenderers();
    void ResetGeckoRotationFeedbacks();
    void InitGeckoRotation();
    void InitStates();
    bool IsNavigationPlaying() const;
    void PlayEquipSkinEffect();
    void PlayEquipSkinGeckoEffect(Color colour);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLanguageChanged() override;
    const char* TypeName() const override { return "SkinUIOverlayController"; }

private:
    void Slide(bool toRight);
    Routine AfterSlide(bool toRight);
    void PlayMiddleRotation();
    void SetEquipLook(bool equipped);
    bool m_started = false;
    RoutineHandle m_slide;
};

}  // namespace gecko
