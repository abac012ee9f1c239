#include "app/scenes/SettingsPanel.h"

#include <string>

#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"
#include "screens/OutsideLinks.h"
#include "services/LocalizedText.h"
#include "services/SettingController.h"
#include "services/SoundManager.h"

namespace gecko {

namespace {

constexpr Color kBark{0.27f, 0.18f, 0.10f, 1.f};  // dark text on the cream panel

// The settings' view of the sound: the volume groups of the mixer and the music chooser.
class SoundSettingsLink : public Behaviour, public SettingsSound {
public:
    void MuteMusic() override {
        if (SoundManager* s = Sound()) s->m_volumeManager.MuteMusic();
    }
    void UnmuteMusic() override {
        if (SoundManager* s = Sound()) s->m_volumeManager.UnmuteMusic();
    }
    void MuteSFX() override {
        if (SoundManager* s = Sound()) s->m_volumeManager.MuteSFX();
    }
    void UnmuteSFX() override {
        if (SoundManager* s = Sound()) s->m_volumeManager.UnmuteSFX();
    }
    void NextMusic() override {
        if (SoundManager* s = Sound()) s->NextMusic();
    }
    void PrevMusic() override {
        if (SoundManager* s = Sound()) s->PrevMusic();
    }
    std::string GetCurrentMusic() override {
        SoundManager* s = Sound();
        return s ? s->GetCurrentMusic() : std::string();
    }
    const char* TypeName() const override { return "SoundSettingsLink"; }

private:
    static SoundManager* Sound() { return GameStateManager::SoundManager(); }
};

// Shows an on/off slider as the switch sprite of its state, and its row's icon crossed out
// when off.
class SwitchLook : public Behaviour {
public:
    Ref<Slider> m_slider;
    Ref<Image> m_switch, m_icon;
    std::string m_iconOn, m_iconOff;

    void LateUpdate() override {
        const bool on = m_slider && m_slider->Value() != 0.f;
        if (Image* s = m_switch.Get()) s->sprite = on ? "ui_toggle_on" : "ui_toggle_off";
        if (Image* i = m_icon.Get()) i->sprite = on ? m_iconOn : m_iconOff;
    }
    const char* TypeName() const override { return "SwitchLook"; }
};

RectTransform& Rect(GameObject& o) { return *o.GetComponent<RectTransform>(); }

// A row of the content: a horizontal band between two fractions of its height (from the top).
GameObject& Row(Engine& engine, RectTransform& content, const std::string& name, float top, float bottom) {
    GameObject& row = UISystem::CreateElement(engine, name, &content.transform());
    RectTransform& r = Rect(row);
    r.anchorMin = {0.f, 1.f - bottom};
    r.anchorMax = {1.f, 1.f - top};
    r.anchoredPosition = {};
    r.sizeDelta = {};
    return row;
}

Label& Text(Engine& engine, Transform& parent, const std::string& name, const std::string& key, int fontSize,
            Vector2 anchor, Vector2 pos, Vector2 size, TextAlign align) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    Rect(obj).Place(anchor, {0.5f, 0.5f}, pos, size);
    Label& l = obj.AddComponent<Label>();
    l.text = key;
    l.fontSize = fontSize;
    l.alignment = align;
    l.color = kBark;
    l.autoShrink = true;
    l.raycastTarget = false;
    if (!key.empty()) obj.AddComponent<LocalizedText>().m_key = key;
    return l;
}

Image& Icon(Engine& engine, Transform& parent, const std::string& name, const std::string& sprite, Vector2 anchor,
            Vector2 pos, float size) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    Rect(obj).Place(anchor, {0.5f, 0.5f}, pos, {size, size});
    Image& img = obj.AddComponent<Image>();
    img.sprite = sprite;
    img.preserveAspect = true;
    return img;
}

Button& TextButton(Engine& engine, Transform& parent, const std::string& name, const std::string& key, bool primary,
                   Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject& obj = UISystem::CreateElement(engine, name, &parent);
    Rect(obj).Place(anchor, {0.5f, 0.5f}, pos, size);
    obj.AddComponent<Image>().sprite = primary ? "ui_button_primary" : "ui_button_secondary";
    Button& b = obj.AddComponent<Button>();
    if (primary) b.pressedSprite = "ui_button_primary_pressed";
    // Centre the text above the button's lip (the bottom 11 of 160 px).
    const float lip = size.y * 11.f / 160.f;
    Label& l = Text(engine, obj.transform(), "Text", key, static_cast<int>(size.y * 0.36f), {0.5f, 0.5f},
                    {0.f, lip * 0.5f}, {size.x - 40.f, size.y - lip}, TextAlign::Center);
    if (primary) l.color = Color::White();
    return b;
}

Button& IconButton(Engine& engine, Transform& parent, const std::string& name, const std::string& icon,
                   Vector2 anchor, Vector2 pos, float size) {
    Image& img = Icon(engine, parent, name, "ui_icon_" + icon, anchor, pos, size);
    return img.gameObject().AddComponent<Button>();
}

// One switch row: icon, title, the "On"/"Off" text and the switch. The slider is the value
// (0 or 1); a tap anywhere on the switch or its text flips it.
struct SwitchRow {
    Slider* slider;
    Label* onOff;
};

SwitchRow AddSwitchRow(Engine& engine, RectTransform& content, const std::string& name, const std::string& titleKey,
                       const std::string& icon, float top, float bottom) {
    GameObject& row = Row(engine, content, name + "Row", top, bottom);
    Image& iconImg = Icon(engine, row.transform(), "Icon", "ui_icon_" + icon, {0.f, 0.5f}, {76.f, 0.f}, 108.f);
    iconImg.raycastTarget = false;
    Text(engine, row.transform(), "Title", titleKey, 44, {0.f, 0.5f}, {280.f, 0.f}, {280.f, 90.f}, TextAlign::Left);

    // The tap area: the "On"/"Off" text and the switch, so the dump lists it as a button.
    GameObject& tap = UISystem::CreateElement(engine, name + "Switch", &row.transform());
    Rect(tap).Place({1.f, 0.5f}, {1.f, 0.5f}, {-16.f, 0.f}, {340.f, 110.f});
    Image& area = tap.AddComponent<Image>();
    area.color = Color{1.f, 1.f, 1.f, 0.f};
    Button& flip = tap.AddComponent<Button>();
    Label& onOff = Text(engine, tap.transform(), "OnOff", SettingController::ON_TEXT, 36, {0.f, 0.5f},
                        {76.f, 0.f}, {152.f, 80.f}, TextAlign::Right);

    GameObject& sw = UISystem::CreateElement(engine, name + "Slider", &tap.transform());
    Rect(sw).Place({1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {180.f, 100.f});
    Image& swImg = sw.AddComponent<Image>();
    swImg.sprite = "ui_toggle_on";
    swImg.raycastTarget = false;
    Slider& slider = sw.AddComponent<Slider>();
    slider.SetWholeNumbers(true);
    slider.SetValueWithoutNotify(1.f);

    Ref<Slider> s(&slider);
    flip.onClick.AddListener(flip, [s] {
        if (Slider* sl = s.Get()) sl->SetValue(sl->Value() != 0.f ? 0.f : 1.f);
    });
    SwitchLook& look = sw.AddComponent<SwitchLook>();
    look.m_slider = &slider;
    look.m_switch = &swImg;
    look.m_icon = &iconImg;
    look.m_iconOn = "ui_icon_" + icon;
    look.m_iconOff = icon == "haptics" ? "ui_icon_haptics" : "ui_icon_" + icon + "_off";
    return {&slider, &onOff};
}

}  // namespace

std::vector<std::string> SettingsPanelKeys() {
    return {"MUSIC_VOLUME", "SFX_VOLUME", "HAPTICS", SettingController::ON_TEXT, SettingController::OFF_TEXT,
            "MUSIC_TRACK", "LANGUAGE", "LANGUAGE_ENGLISH", "LANGUAGE_FRENCH", "RESET_PROGRESS_BUTTON",
            "CREDITS_STUDIO", "CREDITS_TEAM", "CREDITS_FONT", "CREDITS_THANKS", "CREDITS_LINKS",
            "SUPPORT_US_BUTTON", "WEBSITE_BUTTON", "MORE_GAMES_BUTTON", "PRIVACY_POLICY_BUTTON"};
}

void BuildSettingsPanel(Engine& engine, RectTransform& content) {
    GameObject& root = content.gameObject();
    SettingController& settings = root.AddComponent<SettingController>();
    SoundSettingsLink& sound = root.AddComponent<SoundSettingsLink>();
    settings.m_sound = &sound;
    Ref<SettingController> ctl(&settings);

    // Seven bands from the top: three switches, the music track, the language, the reset.
    const SwitchRow music = AddSwitchRow(engine, content, "Music", "MUSIC_VOLUME", "music", 0.f, 0.12f);
    const SwitchRow sfx = AddSwitchRow(engine, content, "Sfx", "SFX_VOLUME", "sound", 0.12f, 0.24f);
    const SwitchRow haptic = AddSwitchRow(engine, content, "Haptic", "HAPTICS", "haptics", 0.24f, 0.36f);
    settings.m_musicSlider = music.slider;
    settings.m_sfxSlider = sfx.slider;
    settings.m_hapticSlider = haptic.slider;
    settings.m_onOffMusicText = music.onOff;
    settings.m_onOffSFXText = sfx.onOff;
    settings.m_onOffHapticText = haptic.onOff;
    music.slider->onValueChanged.AddListener(settings, [ctl](float) {
        if (SettingController* c = ctl.Get()) c->OnMusicSliderValueChanged();
    });
    sfx.slider->onValueChanged.AddListener(settings, [ctl](float) {
        if (SettingController* c = ctl.Get()) c->OnSfxSliderValueChanged();
    });
    haptic.slider->onValueChanged.AddListener(settings, [ctl](float) {
        if (SettingController* c = ctl.Get()) c->OnHapticSliderValueChanged();
    });

    GameObject& track = Row(engine, content, "MusicTrackRow", 0.37f, 0.57f);
    Text(engine, track.transform(), "Title", "MUSIC_TRACK", 40, {0.5f, 1.f}, {0.f, -30.f}, {700.f, 60.f},
         TextAlign::Center);
    Button& prev = IconButton(engine, track.transform(), "PrevMusicButton", "arrow_left", {0.f, 0.5f},
                              {76.f, -36.f}, 110.f);
    Button& next = IconButton(engine, track.transform(), "NextMusicButton", "arrow_right", {1.f, 0.5f},
                              {-76.f, -36.f}, 110.f);
    Label& trackName = Text(engine, track.transform(), "SelectedMusic", "", 42, {0.5f, 0.5f}, {0.f, -36.f},
                            {520.f, 80.f}, TextAlign::Center);
    settings.m_selectedMusicText = &trackName;
    prev.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->PrevMusic();
    });
    next.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->NextMusic();
    });

    GameObject& language = Row(engine, content, "LanguageRow", 0.58f, 0.78f);
    Text(engine, language.transform(), "Title", "LANGUAGE", 40, {0.5f, 1.f}, {0.f, -30.f}, {700.f, 60.f},
         TextAlign::Center);
    Button& en = TextButton(engine, language.transform(), "EnglishButton", "LANGUAGE_ENGLISH", false,
                            {0.27f, 0.5f}, {0.f, -36.f}, {340.f, 116.f});
    Button& fr = TextButton(engine, language.transform(), "FrenchButton", "LANGUAGE_FRENCH", false,
                            {0.73f, 0.5f}, {0.f, -36.f}, {340.f, 116.f});
    settings.m_englishButton = &en;
    settings.m_frenchButton = &fr;
    en.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->SetLanguage(LANGUAGE::English);
    });
    fr.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->SetLanguage(LANGUAGE::French);
    });

    GameObject& reset = Row(engine, content, "ResetRow", 0.79f, 0.93f);
    Button& resetButton = TextButton(engine, reset.transform(), "ResetProgressButton", "RESET_PROGRESS_BUTTON",
                                     false, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 124.f});
    resetButton.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->ResetAllProgress();
    });
}

void BuildCreditsPanel(Engine& engine, RectTransform& content) {
    Transform& parent = content.transform();
    // The credits text in the top half; lines shrink to fit rather than wrap.
    Label& studio = Text(engine, parent, "Studio", "CREDITS_STUDIO", 56, {0.5f, 1.f}, {0.f, -60.f},
                         {700.f, 90.f}, TextAlign::Center);
    studio.color = Color{0.16f, 0.36f, 0.12f, 1.f};
    Text(engine, parent, "Team", "CREDITS_TEAM", 36, {0.5f, 1.f}, {0.f, -150.f}, {700.f, 70.f}, TextAlign::Center);
    Text(engine, parent, "Font", "CREDITS_FONT", 32, {0.5f, 1.f}, {0.f, -215.f}, {700.f, 60.f}, TextAlign::Center);
    Text(engine, parent, "Thanks", "CREDITS_THANKS", 42, {0.5f, 1.f}, {0.f, -300.f}, {700.f, 70.f},
         TextAlign::Center);
    Text(engine, parent, "LinksTitle", "CREDITS_LINKS", 36, {0.5f, 1.f}, {0.f, -390.f}, {700.f, 60.f},
         TextAlign::Center);

    // The outside links, two by two under the text.
    auto link = [&](const char* name, const char* key, Vector2 anchor, bool primary, auto open) {
        Button& b = TextButton(engine, parent, name, key, primary, anchor, {0.f, 0.f}, {340.f, 124.f});
        b.onClick.AddListener(b, open);
    };
    // Through the checked opener: only https: and mailto: addresses leave the game.
    link("SupportButton", "SUPPORT_US_BUTTON", {0.27f, 0.38f}, true, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenSupportLink();
    });
    link("WebsiteButton", "WEBSITE_BUTTON", {0.73f, 0.38f}, false, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenSylvarinLink();
    });
    link("MoreGamesButton", "MORE_GAMES_BUTTON", {0.27f, 0.18f}, false, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenMoreGamesLink();
    });
    link("PrivacyPolicyButton", "PRIVACY_POLICY_BUTTON", {0.73f, 0.18f}, false, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenPrivacyPolicyLink();
    });
}

}  // namespace gecko
