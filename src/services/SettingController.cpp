/*
 * Ties the settings screen to stored preferences and the sound. Start copies the stored levels and
 * the haptic flag into the sliders through SetValueWithoutNotify, then each slider handler rereads
 * its slider, rewrites the on/off label and passes the state on. Music and effects go to m_sound,
 * while haptics go to a persistent flag. Labels and m_sound may be null and are then skipped.
 */
#include "services/SettingController.h"

#include <cmath>

#include "foundation/ApplicationManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "services/LocalizedText.h"

namespace gecko {

namespace {

// A missing slider reads as 0, which the callers treat as off.
float SliderValue(const Ref<Slider>& s) { return s ? s->Value() : 0.f; }

// An on/off switch shows any level above 0 as on: rounding 0.5 to a whole number would read off.
void ShowLevel(const Ref<Slider>& s, float level) {
    // On a whole-number slider 0.3 becomes 1, while 0 and negative levels pass through unchanged.
    if (Slider* slider = s.Get())
        slider->SetValueWithoutNotify(slider->WholeNumbers() && level > 0.f ? std::ceil(level) : level);
}

}  // namespace

void SettingController::Start() {
    PreferenceStore& prefs = PreferenceStore::Current();
    // A level that was never stored reads as 1, so both switches start as on.
    const float music = prefs.GetFloat(MUSIC_LEVEL_KEY, 1.f), sfx = prefs.GetFloat(SFX_LEVEL_KEY, 1.f);
    ShowLevel(m_musicSlider, music);
    ShowLevel(m_sfxSlider, sfx);
    if (Slider* s = m_hapticSlider.Get()) s->SetValueWithoutNotify(m_hapticOn.Get() ? 1.f : 0.f);
    // A level at or below 0 is silent (-80 dB): off.
    ModifySliderText(m_onOffMusicText.Get(), music > 0.f ? music : 0.f);
    ModifySliderText(m_onOffSFXText.Get(), sfx > 0.f ? sfx : 0.f);
    ModifySliderText(m_onOffHapticText.Get(), SliderValue(m_hapticSlider));
    InitSelectedMusicText();
}

void SettingController::ModifySliderText(Label* _text, float _value) {
    if (!_text) return;
    // Only exactly 0 gives the off text. A negative value would count as on, which is why Start
    // turns levels below 0 into 0 first.
    const char* key = _value != 0.f ? ON_TEXT : OFF_TEXT;
    // The label's own LocalizedText keeps the key, so a language change rewrites it too.
    if (LocalizedText* lt = _text->gameObject().GetComponent<LocalizedText>()) lt->m_key = key;
    // Needed besides the key: changing m_key alone redraws nothing until the component next
    // translates it.
    _text->SetText(LocalizationManager::Translate(key));
}

void SettingController::OnMusicSliderValueChanged() {
    const float v = SliderValue(m_musicSlider);
    ModifySliderText(m_onOffMusicText.Get(), v);
    if (!m_sound) return;
    if (v != 0.f)
        m_sound->UnmuteMusic();
    else
        m_sound->MuteMusic();
}

void SettingController::OnSfxSliderValueChanged() {
    const float v = SliderValue(m_sfxSlider);
    ModifySliderText(m_onOffSFXText.Get(), v);
    if (!m_sound) return;
    if (v != 0.f)
        m_sound->UnmuteSFX();
    else
        m_sound->MuteSFX();
}

void SettingController::OnHapticSliderValueChanged() {
    const float v = SliderValue(m_hapticSlider);
    ModifySliderText(m_onOffHapticText.Get(), v);
    m_hapticOn.Set(v != 0.f);
}

void SettingController::NextMusic() {
    if (m_sound) m_sound->NextMusic();
    InitSelectedMusicText();
}

void SettingController::PrevMusic() {
    if (m_sound) m_sound->PrevMusic();
    InitSelectedMusicText();
}

void SettingController::InitSelectedMusicText() {
    if (Label* l = m_selectedMusicText.Get(); l && m_sound) l->SetText(m_sound->GetCurrentMusic());
}

void SettingController::ResetAllProgress() {
    // Stage and level are set and the listeners called before the load, so the restarted scene
    // finds the reset values.
    m_currentLevel.Set(1);
    m_currentStage.Set(1);
    m_onResetAllProgress.Invoke();
    Engine& engine = gameObject().GetEngine();
    // Held as a copy, so the name does not depend on the scene being replaced.
    const std::string scene = engine.ActiveScene().Name();
    if (ApplicationManager* app = GameStateManager::ApplicationManager())
        app->LoadSceneByName(scene);
    else
        engine.LoadScene(scene);
}

void SettingController::SetLanguage(LANGUAGE _language) {
    if (LocalizationManager* lm = GameStateManager::LocalizationManager())
        lm->SetCurrentLanguage(_language);
    else
        Log::Error("SettingController: no LocalizationManager, the language stays as it is");
}

}  // namespace gecko
