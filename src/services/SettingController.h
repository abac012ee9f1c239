#pragma once

#include <string>

#include "foundation/PersistentMember.h"
#include "foundation/Singleton.h"
#include "platform/core/Object.h"
#include "platform/core/ResponseEvent.h"
#include "services/LocalizationManager.h"

namespace gecko {

class Label;
class Slider;

// What the settings screen asks of the sound: the mixer's mute switches and the music chooser.
// The sound manager answers it; tests give a recording one.
class SettingsSound {
public:
    virtual ~SettingsSound() = default;
    virtual void MuteMusic() = 0;    // "ambiance" and "vo" to 0
    virtual void UnmuteMusic() = 0;  // ... and back to 1
    virtual void MuteSFX() = 0;
    virtual void UnmuteSFX() = 0;
    virtual void NextMusic() = 0;
    virtual void PrevMusic() = 0;
    virtual std::string GetCurrentMusic() = 0;  // the selected music group's label
};

// The settings screen: three on/off sliders (music, effects, haptics) with their "on"/"off"
// labels, the music chooser, the language switch and the reset of the story progress.
// Its first frame sets the sliders from the stored levels; every change is stored at once.
class SettingController : public Singleton<SettingController> {
public:
    static constexpr const char* kTypeName = "SettingController";
    // Localisation keys of the labels beside the sliders.
    static constexpr const char* ON_TEXT = "ON_TEXT";
    static constexpr const char* OFF_TEXT = "OFF_TEXT";
    static constexpr const char* STAGE_INDEX = "STAGE_INDEX";
    static constexpr const char* LEVEL_INDEX = "LEVEL_INDEX";
    static constexpr const char* HAPTIC_ON = "HapticOn";
    static constexpr const char* MUSIC_LEVEL_KEY = "VolumeGroupLevel_ambiance";
    static constexpr const char* SFX_LEVEL_KEY = "VolumeGroupLevel_sfx";

    Ref<Slider> m_musicSlider, m_sfxSlider, m_hapticSlider;
    Ref<Label> m_onOffMusicText, m_onOffSFXText, m_onOffHapticText;
    Ref<Label> m_selectedMusicText;
    SettingsSound* m_sound = nullptr;  // on the same object; null: the switches only store

    PersistentBool m_hapticOn{HAPTIC_ON, true};
    PersistentInt m_currentStage{STAGE_INDEX, 1};
    PersistentInt m_currentLevel{LEVEL_INDEX, 1};
    // What else a reset of all progress ends (the prompts' rest periods), bound in the scene.
    VoidResponseEvent m_onResetAllProgress;

    // "On" for any non-zero value, else "Off", in the current language (and again when it changes).
    void ModifySliderText(Label* _text, float _value);
    void OnMusicSliderValueChanged();
    void OnSfxSliderValueChanged();
    void OnHapticSliderValueChanged();
    void NextMusic();
    void PrevMusic();
    void InitSelectedMusicText();
    // Back to stage 1, level 1, and the scene starts again; volumes, haptics and the rest stay.
    void ResetAllProgress();
    // Every visible label changes at once.
    void SetLanguage(LANGUAGE _language);

    void Start() override;
    const char* TypeName() const override { return kTypeName; }
};

}  // namespace gecko
