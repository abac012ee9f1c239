/*
 * Drives the real settings panel by clicking its buttons by name, then checks labels, sliders,
 * stored preferences and the calls made to the sound. SettingsScreen registers a scene that builds
 * the panel and, unless told otherwise, swaps in a recorder for the sound link. Tests write
 * preferences first, then call Open, which starts the game state, loads the scene and runs one
 * frame. Clicks act at once; a scene restart needs further frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/SettingsPanel.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"
#include "services/game/LocalizationTestSupport.h"
#include "services/SettingController.h"
#include "services/SoundManager.h"

namespace gecko {
namespace {

// What the settings asked of the sound, in order.
class RecordingSound : public SettingsSound {
public:
    // Holds the mute and unmute calls alone, so a test can compare the whole list. Track changes
    // just move the number below.
    std::vector<std::string> calls;
    int track = 0;
    void MuteMusic() override { calls.push_back("MuteMusic"); }
    void UnmuteMusic() override { calls.push_back("UnmuteMusic"); }
    void MuteSFX() override { calls.push_back("MuteSFX"); }
    void UnmuteSFX() override { calls.push_back("UnmuteSFX"); }
    void NextMusic() override { ++track; }
    void PrevMusic() override { --track; }
    std::string GetCurrentMusic() override { return "Track " + std::to_string(track); }
};

// The real settings panel in a scene of its own, on the game's tables.
struct SettingsScreen {
    test::LocalizationEnv t{"en"};
    RecordingSound sound;
    int builds = 0;

    // realSound: the panel keeps its own link to the game's mixer and music.
    explicit SettingsScreen(bool realSound = false) {
        // Registering builds nothing yet. The function runs at each load of the scene, so builds
        // counts how often the screen has started. It captures this, so the object must stay where
        // it is while the engine can load the scene.
        t.env.engine.RegisterScene("Settings", 0, [this, realSound](Engine& e) {
            ++builds;
            GameObject& canvas = UISystem::CreateCanvas(e, "SettingsOverlay");
            GameObject& content = UISystem::CreateElement(e, "Content", &canvas.transform());
            content.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {800.f, 920.f});
            BuildSettingsPanel(e, *content.GetComponent<RectTransform>());
            // Swapped inside the builder, before the first frame, so the controller has the
            // recorder when it first shows its state. A restarted scene gets it again in the same
            // way.
            if (!realSound) content.GetComponent<SettingController>()->m_sound = &sound;
        });
    }
    // Preferences that the first frame should show must be stored before this call.
    void Open() {
        GameStateManager::Instance()->Init();
        t.env.engine.LoadScene("Settings");
        t.env.Frames(1);
    }
    // Valid only after Open. A restarted scene has a new controller, so ask again then instead of
    // keeping the old reference.
    SettingController& Controller() { return *t.env.engine.FindObjectOfType<SettingController>(); }
    // The result is dereferenced unchecked, so the button must exist and be findable by name.
    // Those of the hidden confirmation are looked up only once it is showing.
    Button& Find(const std::string& name) { return *t.env.engine.Find(name)->GetComponent<Button>(); }
    static std::string Text(const Ref<Label>& l) { return l->Text(); }
};

TEST(Settings, FirstFrameShowsTheStoredSwitchesWithoutChangingThem) {
    SettingsScreen s;
    PreferenceStore& prefs = PreferenceStore::Current();
    prefs.SetFloat("VolumeGroupLevel_ambiance", 0.f);
    prefs.SetInt("HapticOn", 0);
    s.Open();
    SettingController& c = s.Controller();
    // The sliders serve as two-position switches: 0 is off and 1 is on.
    EXPECT_EQ(c.m_musicSlider->Value(), 0.f);
    EXPECT_EQ(c.m_sfxSlider->Value(), 1.f) << "never stored: on";
    EXPECT_EQ(c.m_hapticSlider->Value(), 0.f);
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffMusicText), "Off");
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffSFXText), "On");
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffHapticText), "Off");
    EXPECT_TRUE(s.sound.calls.empty()) << "opening the screen mutes or unmutes nothing";
    EXPECT_EQ(SettingsScreen::Text(c.m_selectedMusicText), "Track 0");
}

TEST(Settings, TappingTheSwitchesFlipsThemAndStoresOrMutes) {
    SettingsScreen s;
    s.Open();
    SettingController& c = s.Controller();
    s.Find("MusicSwitch").Click();
    s.Find("SfxSwitch").Click();
    s.Find("HapticSwitch").Click();
    // Two entries for three clicks: the haptic switch goes straight to its preference and asks
    // nothing of the sound.
    EXPECT_EQ(s.sound.calls, (std::vector<std::string>{"MuteMusic", "MuteSFX"}));
    // The fallback is the opposite of the expected value, here and at the second read below, so a
    // key that was never written fails the check.
    EXPECT_EQ(PreferenceStore::Current().GetInt("HapticOn", 1), 0);
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffMusicText), "Off");
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffHapticText), "Off");
    s.Find("MusicSwitch").Click();
    s.Find("HapticSwitch").Click();
    EXPECT_EQ(s.sound.calls.back(), "UnmuteMusic");
    EXPECT_EQ(PreferenceStore::Current().GetInt("HapticOn", 0), 1);
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffMusicText), "On");
}

TEST(Settings, TheMusicSwitchDrivesBothMusicGroupsOfTheGamesMixerAndTheChooserItsTracks) {
    SettingsScreen s(true);
    PreferenceStore& prefs = PreferenceStore::Current();
    // A level between off and on, so that switching back on can be told apart from restoring the
    // earlier level.
    prefs.SetFloat("VolumeGroupLevel_vo", 0.4f);
    s.Open();
    s.Find("MusicSwitch").Click();
    // One switch has to write both music groups. No level is ever -1, so that fallback would
    // reveal a group that was left out.
    EXPECT_EQ(prefs.GetFloat("VolumeGroupLevel_ambiance", -1.f), 0.f);
    EXPECT_EQ(prefs.GetFloat("VolumeGroupLevel_vo", -1.f), 0.f);
    s.Find("MusicSwitch").Click();
    EXPECT_EQ(prefs.GetFloat("VolumeGroupLevel_vo", -1.f), 1.f) << "on is full level, not the earlier one";
    s.Find("SfxSwitch").Click();
    EXPECT_EQ(prefs.GetFloat("VolumeGroupLevel_sfx", -1.f), 0.f);

    SoundManager* sound = GameStateManager::SoundManager();
    const std::string first = sound->GetCurrentMusic();
    // Must hold before going on: two empty names would make the comparison below pass without
    // showing anything.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(SettingsScreen::Text(s.Controller().m_selectedMusicText), first);
    s.Find("NextMusicButton").Click();
    EXPECT_EQ(prefs.GetInt("SELECTED_MUSIC_INDEX"), 1);
    EXPECT_NE(SettingsScreen::Text(s.Controller().m_selectedMusicText), first);
    EXPECT_EQ(SettingsScreen::Text(s.Controller().m_selectedMusicText), sound->GetCurrentMusic());
    // From index 1 the first click goes back to 0 and the second wraps to the last track. With
    // four tracks, for example, that would be index 3.
    s.Find("PrevMusicButton").Click();
    s.Find("PrevMusicButton").Click();
    EXPECT_EQ(prefs.GetInt("SELECTED_MUSIC_INDEX"), static_cast<int>(sound->m_musicClipGroup.size()) - 1)
        << "back past the first track wraps to the last";
}

TEST(Settings, FrenchChangesEveryLabelOfTheScreenAtOnceAndMarksTheChosenButton) {
    SettingsScreen s;
    s.Open();
    SettingController& c = s.Controller();
    // Turns one switch off first, so that the French words for both on and off appear on the
    // screen.
    s.Find("HapticSwitch").Click();
    s.Find("FrenchButton").Click();
    // No frame in between.
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffMusicText), "Activé");
    EXPECT_EQ(SettingsScreen::Text(c.m_onOffHapticText), "Désactivé");
    EXPECT_EQ(s.t.env.engine.Find("ResetProgressButton")->GetComponentInChildren<Label>()->Text(),
              "Réinitialiser la progression");
    EXPECT_EQ(PreferenceStore::Current().GetString("m_currentLanguage"), "French");
    // The chosen language has the primary sprite and the other the secondary, so both are checked:
    // marking one must also unmark the other.
    EXPECT_EQ(s.t.env.engine.Find("FrenchButton")->GetComponent<Image>()->sprite, "ui_button_primary");
    EXPECT_EQ(s.t.env.engine.Find("EnglishButton")->GetComponent<Image>()->sprite, "ui_button_secondary");
}

TEST(Settings, ResetAsksFirstThenGoesBackToStageOneAndKeepsEveryOtherSetting) {
    SettingsScreen s;
    PreferenceStore& prefs = PreferenceStore::Current();
    // The stage and level are progress and must go back to 1. The three values after them are
    // settings and must survive, so all five start away from their defaults.
    prefs.SetInt("STAGE_INDEX", 3);
    prefs.SetInt("LEVEL_INDEX", 4);
    prefs.SetInt("SELECTED_MUSIC_INDEX", 2);
    prefs.SetFloat("VolumeGroupLevel_sfx", 0.f);
    prefs.SetInt("HapticOn", 0);
    s.Open();
    // The starting count for the checks below: still 1 after "no", and 2 after "yes".
    ASSERT_EQ(s.builds, 1);
    GameObject* ask = nullptr;  // built hidden, so found among all the canvases
    for (Canvas* c : s.t.env.engine.FindObjectsOfType<Canvas>(true))
        if (c->gameObject().Name() == "ResetProgressConfirm") ask = &c->gameObject();
    ASSERT_TRUE(ask);
    EXPECT_FALSE(ask->ActiveInHierarchy());
    s.Find("ResetProgressButton").Click();
    EXPECT_TRUE(ask->ActiveInHierarchy()) << "the player is asked first";
    EXPECT_EQ(prefs.GetInt("STAGE_INDEX"), 3) << "nothing wiped before the answer";
    s.Find("ResetConfirmNoButton").Click();
    EXPECT_FALSE(ask->ActiveInHierarchy());
    // Leaves time for a scene restart to happen, so that an unchanged build count really means
    // none was asked for.
    s.t.env.Frames(2);
    EXPECT_EQ(prefs.GetInt("STAGE_INDEX"), 3) << "no keeps the progress";
    EXPECT_EQ(s.builds, 1);

    s.Find("ResetProgressButton").Click();
    s.Find("ResetConfirmYesButton").Click();
    // The progress is already reset when the click returns; only the restart of the scene waits
    // for the frames below.
    EXPECT_EQ(prefs.GetInt("STAGE_INDEX"), 1);
    EXPECT_EQ(prefs.GetInt("LEVEL_INDEX"), 1);
    s.t.env.Frames(2);
    EXPECT_EQ(s.builds, 2) << "the screen's scene starts again";
    EXPECT_EQ(prefs.GetInt("SELECTED_MUSIC_INDEX"), 2);
    // Reading with a fallback of 1 tells a kept 0 from a level that was wiped along with the
    // progress.
    EXPECT_EQ(prefs.GetFloat("VolumeGroupLevel_sfx", 1.f), 0.f);
    EXPECT_EQ(prefs.GetInt("HapticOn", 1), 0);
    EXPECT_EQ(s.Controller().m_sfxSlider->Value(), 0.f) << "the new screen shows the kept level";
}

}  // namespace
}  // namespace gecko
