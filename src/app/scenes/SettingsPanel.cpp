#include "app/scenes/SettingsPanel.h"

#include <string>

#include "engagement/FeedbackManager.h"
#include "foundation/GameStateManager.h"
#include "foundation/SoundRequests.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"
#include "screens/LayoutKit.h"
#include "screens/OutsideLinks.h"
#include "screens/OverlayKit.h"
#include "services/AnalyticsManager.h"
#include "services/LocalizationManager.h"
#include "services/LocalizedText.h"
#include "services/SettingController.h"
#include "services/SoundManager.h"

namespace gecko {

using namespace OverlayKit;

namespace {

// Over the settings screen, under the credits (opened from elsewhere, never over this question).
constexpr int kResetConfirmOrder = 145;

// The settings' view of the sound: the volume groups of the mixer and the music chooser.
class SoundSettingsLink : public Behaviour, public SettingsSound {
public:
    // The mute calls go to the volume groups through m_volumeManager, while track changes go to
    // the SoundManager itself. Each does nothing when there is no SoundManager.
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
    // Looked up anew on each call and not kept, so this link holds no pointer that could go stale.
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
        if (Image* i = m_icon.Get()) {
            i->sprite = on ? m_iconOn : m_iconOff;
            // An icon with no crossed-out face of its own (the vibration) greys out instead.
            i->color = on || m_iconOff != m_iconOn ? Color::White() : kOffIconColour;
        }
    }
    static constexpr Color kOffIconColour{0.5f, 0.5f, 0.5f, 0.55f};
    const char* TypeName() const override { return "SwitchLook"; }
};

// The language switch: the language in use shows the primary (green) face, now and at once
// when it changes.
class LanguageButtonsLook : public Behaviour, public LanguageListener {
public:
    Ref<Button> m_english, m_french;

    // Changes made while the object was disabled were not heard, so the faces are brought up to
    // date right after registering. OnDisable takes the listener off again, as the manager is
    // given a plain pointer to it.
    void OnEnable() override {
        LocalizationManager::AddLanguageListener(this);
        OnLanguageChanged();
    }
    void OnDisable() override { LocalizationManager::RemoveLanguageListener(this); }
    // Runs on a language change and from OnEnable. Without a manager English counts as current, so
    // one button still shows as chosen.
    void OnLanguageChanged() override {
        LocalizationManager* lm = GameStateManager::LocalizationManager();
        const LANGUAGE current = lm ? lm->GetCurrentLanguage() : LANGUAGE::English;
        Show(m_english, current == LANGUAGE::English);
        Show(m_french, current == LANGUAGE::French);
    }
    const char* TypeName() const override { return "LanguageButtonsLook"; }

private:
    // Repaints the whole face: image, pressed sprite, and the labels' colour and effect. Both
    // outcomes set each value, because a button that was chosen before has to lose its earlier
    // look.
    static void Show(const Ref<Button>& b, bool chosen) {
        if (!b) return;
        if (Image* img = b->gameObject().GetComponent<Image>())
            img->sprite = chosen ? "ui_button_primary" : "ui_button_secondary";
        b->pressedSprite = chosen ? "ui_button_primary_pressed" : "";
        for (Label* l : b->gameObject().GetComponentsInChildren<Label>(true)) {
            l->color = chosen ? kLightText : kPanelText;
            l->effect = chosen ? TextEffect::OnScenery(l->fontSize) : TextEffect{};
        }
    }
};

RectTransform& Rect(GameObject& o) { return *o.GetComponent<RectTransform>(); }

// A row of the stack, as tall as a button.
GameObject& Row(Engine& engine, RectTransform& content, const std::string& name, float height = LayoutKit::kMinTarget + 2.f) {
    GameObject& row = UISystem::CreateElement(engine, name, &content.transform());
    Rect(row).sizeDelta = {800.f, height};
    return row;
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

// One switch row: icon, title, the "On"/"Off" text and the switch. The slider is the value
// (0 or 1); a tap anywhere on the switch or its text flips it.
struct SwitchRow {
    Slider* slider;
    Label* onOff;
};

SwitchRow AddSwitchRow(Engine& engine, Transform& grid, const std::string& name, const std::string& titleKey,
                       const std::string& icon) {
    // A cell of the switches' grid: icon and title above, the switch under them.
    GameObject& row = UISystem::CreateElement(engine, name + "Row", &grid);
    Image& iconImg = Icon(engine, row.transform(), "Icon", "ui_icon_" + icon, {0.f, 1.f}, {32.f, -40.f}, 64.f);
    iconImg.raycastTarget = false;
    Label& title = AddText(engine, row.transform(), "Title", titleKey, 38, {0.f, 1.f}, {}, {100.f, 80.f},
                           TextAlign::Left);
    RectTransform& titleRect = Rect(title.gameObject());
    titleRect.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    titleRect.pivot = {0.5f, 1.f};
    titleRect.anchoredPosition = {36.f, 0.f};
    titleRect.sizeDelta = {-72.f, 96.f};  // room for a third line in French
    LayoutKit::WrapText(title);

    // The tap area: the "On"/"Off" text and the switch, so the dump lists it as a button.
    GameObject& tap = UISystem::CreateElement(engine, name + "Switch", &row.transform());
    Rect(tap).Place({0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {340.f, LayoutKit::kMinTarget + 2.f});
    Image& area = tap.AddComponent<Image>();
    area.color = Color{1.f, 1.f, 1.f, 0.f};
    Button& flip = tap.AddComponent<Button>();
    Label& onOff = AddText(engine, tap.transform(), "OnOff", SettingController::ON_TEXT, 36, {0.f, 0.5f},
                        {70.f, 0.f}, {140.f, 80.f}, TextAlign::Right);

    GameObject& sw = UISystem::CreateElement(engine, name + "Slider", &tap.transform());
    Rect(sw).Place({1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {180.f, 96.f});
    Image& swImg = sw.AddComponent<Image>();
    swImg.sprite = "ui_toggle_on";
    swImg.raycastTarget = false;
    Slider& slider = sw.AddComponent<Slider>();
    slider.SetWholeNumbers(true);
    slider.SetValueWithoutNotify(1.f);

    Ref<Slider> s(&slider);
    // Clicks like every button of the screens (silent once the effects are off).
    OverlayKit::AddClickSound(flip);
    flip.onClick.AddListener(flip, [s] {
        if (Slider* sl = s.Get()) sl->SetValue(sl->Value() != 0.f ? 0.f : 1.f);
    });
    SwitchLook& look = sw.AddComponent<SwitchLook>();
    look.m_slider = &slider;
    look.m_switch = &swImg;
    look.m_icon = &iconImg;
    look.m_iconOn = "ui_icon_" + icon;
    look.m_iconOff = icon == "haptics" || icon == "info" ? "ui_icon_" + icon : "ui_icon_" + icon + "_off";
    return {&slider, &onOff};
}

// "Share anonymous statistics": shows the stored choice and hands a flip to the analytics.
class StatisticsSwitchLink : public Behaviour, public LanguageListener {
public:
    Ref<Slider> m_slider;
    Ref<Label> m_onOff, m_title;

    void OnEnable() override {
        LocalizationManager::AddLanguageListener(this);
        OnLanguageChanged();
    }
    void OnDisable() override { LocalizationManager::RemoveLanguageListener(this); }
    void Start() override {
        AnalyticsManager* a = GameStateManager::AnalyticsManager();
        const bool on = !a || a->IsSharingStatistics();
        if (Slider* s = m_slider.Get()) s->SetValueWithoutNotify(on ? 1.f : 0.f);
        ShowState(on);
    }
    void OnLanguageChanged() override {
        if (Label* t = m_title.Get()) t->SetText(LocalizationManager::Translate(SHARE_STATISTICS));
    }
    void OnValueChanged(float value) {
        if (AnalyticsManager* a = GameStateManager::AnalyticsManager()) a->SetSharingStatistics(value != 0.f);
        ShowState(value != 0.f);
    }
    const char* TypeName() const override { return "StatisticsSwitchLink"; }

    static constexpr const char* SHARE_STATISTICS = "SHARE_STATISTICS";

private:
    void ShowState(bool on) {
        Label* l = m_onOff.Get();
        if (!l) return;
        const char* key = on ? SettingController::ON_TEXT : SettingController::OFF_TEXT;
        // The key is changed along with the text, or a later language change could bring back the
        // old word through the LocalizedText.
        if (LocalizedText* lt = l->gameObject().GetComponent<LocalizedText>()) lt->m_key = key;
        l->SetText(LocalizationManager::Translate(key));
    }
};

}  // namespace

std::vector<std::string> SettingsPanelKeys() {
    return {"MUSIC_VOLUME", "SFX_VOLUME", "HAPTICS", "SHARE_STATISTICS", SettingController::ON_TEXT, SettingController::OFF_TEXT,
            "MUSIC_TRACK", "LANGUAGE", "LANGUAGE_ENGLISH", "LANGUAGE_FRENCH", "RESET_PROGRESS_BUTTON",
            "RESET_PROGRESS_CONFIRM",  // its Yes and No are the prompts' YES_BUTTON and NO_BUTTON
            "CREDITS_STUDIO", "CREDITS_TEAM", "CREDITS_FONT", "CREDITS_THANKS", "CREDITS_LINKS",
            "SUPPORT_US_BUTTON", "WEBSITE_BUTTON", "MORE_GAMES_BUTTON", "PRIVACY_POLICY_BUTTON"};
}

namespace {

// The height of a row's buttons and arrows.
constexpr float kRowButton = LayoutKit::kMinTarget + 2.f;

// The four switches two by two: music, sounds, haptics and the statistics.
void AddSettingsSwitches(Engine& engine, RectTransform& content, SettingController& settings) {
    Ref<SettingController> ctl(&settings);
    GameObject& root = content.gameObject();
    GameObject& switches = UISystem::CreateElement(engine, "Switches", &content.transform());
    Rect(switches).sizeDelta = {800.f, 0.f};
    LayoutKit::GridLayout& grid = switches.AddComponent<LayoutKit::GridLayout>();
    grid.columns = 2;
    grid.cellSize = {388.f, 96.f + LayoutKit::kMinTarget + 2.f};
    grid.spacing = {LayoutKit::kGap, 12.f};
    const SwitchRow music = AddSwitchRow(engine, switches.transform(), "Music", "MUSIC_VOLUME", "music");
    const SwitchRow sfx = AddSwitchRow(engine, switches.transform(), "Sfx", "SFX_VOLUME", "sound");
    const SwitchRow haptic = AddSwitchRow(engine, switches.transform(), "Haptic", "HAPTICS", "haptics");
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

    const SwitchRow statistics =
        AddSwitchRow(engine, switches.transform(), "Statistics", StatisticsSwitchLink::SHARE_STATISTICS, "info");
    StatisticsSwitchLink& statisticsLink = root.AddComponent<StatisticsSwitchLink>();
    statisticsLink.m_slider = statistics.slider;
    statisticsLink.m_onOff = statistics.onOff;
    // The longest title of the panel: the link writes its translation (the label wraps it).
    if (Transform* row = switches.transform().Find("StatisticsRow")) {
        if (Transform* t = row->Find("Title")) {
            if (LocalizedText* lt = t->gameObject().GetComponent<LocalizedText>()) engine.Destroy(lt);
            statisticsLink.m_title = t->gameObject().GetComponent<Label>();
        }
    }
    Ref<StatisticsSwitchLink> stats(&statisticsLink);
    statistics.slider->onValueChanged.AddListener(statisticsLink, [stats](float v) {
        if (StatisticsSwitchLink* l = stats.Get()) l->OnValueChanged(v);
    });
}

void AddMusicTrackRow(Engine& engine, RectTransform& content, SettingController& settings) {
    Ref<SettingController> ctl(&settings);
    GameObject& track = Row(engine, content, "MusicTrackRow");
    AddText(engine, track.transform(), "Title", "MUSIC_TRACK", 32, {0.5f, 1.f}, {0.f, -24.f}, {500.f, 48.f},
            TextAlign::Center);
    Button& prev = AddIconButton(engine, track.transform(), "PrevMusicButton", "arrow_left", {0.f, 0.5f},
                                 {kRowButton * 0.5f, 0.f}, kRowButton);
    Button& next = AddIconButton(engine, track.transform(), "NextMusicButton", "arrow_right", {1.f, 0.5f},
                                 {-kRowButton * 0.5f, 0.f}, kRowButton);
    // The track's title is a name: a plain label, no key.
    GameObject& trackObj = UISystem::CreateElement(engine, "SelectedMusic", &track.transform());
    Rect(trackObj).Place({0.5f, 0.f}, {0.5f, 0.f}, {0.f, 4.f}, {500.f, 72.f});
    Label& trackName = trackObj.AddComponent<Label>();
    trackName.fontSize = 42;
    trackName.alignment = TextAlign::Center;
    trackName.color = kPanelText;
    trackName.autoShrink = true;
    trackName.minFontSize = LayoutKit::kMinFontSize;
    trackName.raycastTarget = false;
    settings.m_selectedMusicText = &trackName;
    prev.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->PrevMusic();
    });
    next.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->NextMusic();
    });
}

void AddLanguageRow(Engine& engine, RectTransform& content, SettingController& settings) {
    Ref<SettingController> ctl(&settings);
    GameObject& language = Row(engine, content, "LanguageRow");
    Icon(engine, language.transform(), "Icon", "ui_icon_language", {0.f, 0.5f}, {40.f, 0.f}, 76.f).raycastTarget = false;
    GameObject& choices = UISystem::CreateElement(engine, "Choices", &language.transform());
    RectTransform& choicesRect = Rect(choices);
    choicesRect.Stretch();
    choicesRect.anchoredPosition = {46.f, 0.f};
    choicesRect.sizeDelta = {-92.f, 0.f};
    choices.AddComponent<LayoutKit::HorizontalLayout>().stretchHeight = true;
    Button& en = AddTextButton(engine, choices.transform(), "EnglishButton", "LANGUAGE_ENGLISH", ButtonStyle::Secondary,
                               {0.5f, 0.5f}, {}, {340.f, kRowButton});
    Button& fr = AddTextButton(engine, choices.transform(), "FrenchButton", "LANGUAGE_FRENCH", ButtonStyle::Secondary,
                               {0.5f, 0.5f}, {}, {340.f, kRowButton});
    LanguageButtonsLook& look = language.AddComponent<LanguageButtonsLook>();
    look.m_english = &en;
    look.m_french = &fr;
    en.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->SetLanguage(LANGUAGE::English);
    });
    fr.onClick.AddListener(settings, [ctl] {
        if (SettingController* c = ctl.Get()) c->SetLanguage(LANGUAGE::French);
    });
}

// The reset button, and its question over the panel: the story is wiped only once the player
// says yes. Returns the question's No, the panel's way back.
Button* AddResetRow(Engine& engine, RectTransform& content, SettingController& settings) {
    Ref<SettingController> ctl(&settings);
    GameObject& reset = Row(engine, content, "ResetRow");
    Button& resetButton = AddTextButton(engine, reset.transform(), "ResetProgressButton", "RESET_PROGRESS_BUTTON",
                                        ButtonStyle::Secondary, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, kRowButton});

    // The story is wiped only once the player says yes: the question, then No and Yes side by side.
    OverlayStyle askStyle = Stacked(860.f, 520.f);
    askStyle.closeSprite.clear();
    Overlay ask = BuildOverlay(engine, "ResetProgressConfirm", "RESET_PROGRESS_BUTTON", kResetConfirmOrder, askStyle);
    Transform& a = ask.content->transform();
    LayoutKit::WrapText(AddText(engine, a, "Message", "RESET_PROGRESS_CONFIRM", 44, {0.5f, 1.f}, {}, {700.f, 210.f}));
    GameObject& answers = UISystem::CreateElement(engine, "Answers", &a);
    Rect(answers).sizeDelta = {700.f, kRowButton};
    answers.AddComponent<LayoutKit::HorizontalLayout>().stretchHeight = true;
    Button& yes = AddTextButton(engine, answers.transform(), "ResetConfirmYesButton", "YES_BUTTON",
                                ButtonStyle::Secondary, {0.5f, 0.5f}, {}, {320.f, kRowButton});
    Button& no = AddTextButton(engine, answers.transform(), "ResetConfirmNoButton", "NO_BUTTON", ButtonStyle::Primary,
                               {0.5f, 0.5f}, {}, {320.f, kRowButton});
    LayoutKit::LayoutNow(*ask.root);
    Ref<GameObject> askRoot(ask.root);
    resetButton.onClick.AddListener(settings, [askRoot] {
        if (GameObject* r = askRoot.Get()) r->SetActive(true);
    });
    no.onClick.AddListener(settings, [askRoot] {
        if (GameObject* r = askRoot.Get()) r->SetActive(false);
    });
    yes.onClick.AddListener(settings, [askRoot, ctl] {
        if (GameObject* r = askRoot.Get()) r->SetActive(false);
        if (SettingController* c = ctl.Get()) c->ResetAllProgress();
    });
    return &no;
}
}  // namespace

Button* BuildSettingsPanel(Engine& engine, RectTransform& content) {
    GameObject& root = content.gameObject();
    SettingController& settings = root.AddComponent<SettingController>();
    // A reset ends the rating and review prompts' rest periods too.
    settings.m_onResetAllProgress.AddListener(settings, [] {
        if (FeedbackManager* f = GameStateManager::FeedbackManager()) f->ResetRotationDays();
    });
    SoundSettingsLink& sound = root.AddComponent<SoundSettingsLink>();
    settings.m_sound = &sound;

    // From the top: the four switches two by two, the music track, the language, the reset.
    AddSettingsSwitches(engine, content, settings);
    AddMusicTrackRow(engine, content, settings);
    AddLanguageRow(engine, content, settings);
    return AddResetRow(engine, content, settings);
}

void BuildCreditsPanel(Engine& engine, RectTransform& content) {
    Transform& parent = content.transform();
    // The credits text, each paragraph wrapping in its own box, then the links; the content is a
    // kit stack (the overlay's style), so the card is as tall as they are.
    auto text = [&](const char* name, const char* key, int size, float height) -> Label& {
        Label& l = AddText(engine, parent, name, key, size, {0.5f, 1.f}, {}, {760.f, height}, TextAlign::Center);
        LayoutKit::WrapText(l);
        return l;
    };
    Label& studio = text("Studio", "CREDITS_STUDIO", 56, 80.f);
    studio.color = Color{0.16f, 0.36f, 0.12f, 1.f};
    text("Team", "CREDITS_TEAM", 34, 100.f);
    text("Font", "CREDITS_FONT", 30, 100.f);
    text("Thanks", "CREDITS_THANKS", 38, 80.f);
    text("LinksTitle", "CREDITS_LINKS", 34, 50.f);

    // The outside links, two by two under the text.
    GameObject& links = UISystem::CreateElement(engine, "Links", &parent);
    Rect(links).sizeDelta = {760.f, 0.f};
    LayoutKit::GridLayout& grid = links.AddComponent<LayoutKit::GridLayout>();
    grid.columns = 2;
    grid.cellSize = {360.f, LayoutKit::kMinTarget + 4.f};
    grid.spacing = {LayoutKit::kGap, 16.f};
    auto link = [&](const char* name, const char* key, bool primary, auto open) {
        Button& b = AddTextButton(engine, links.transform(), name, key,
                                  primary ? ButtonStyle::Primary : ButtonStyle::Secondary, {0.5f, 0.5f}, {},
                                  grid.cellSize);
        b.onClick.AddListener(b, open);
    };
    // Through the checked opener: only https: and mailto: addresses leave the game.
    link("SupportButton", "SUPPORT_US_BUTTON", true, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenSupportLink();
    });
    link("WebsiteButton", "WEBSITE_BUTTON", false, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenSylvarinLink();
    });
    link("MoreGamesButton", "MORE_GAMES_BUTTON", false, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenMoreGamesLink();
    });
    link("PrivacyPolicyButton", "PRIVACY_POLICY_BUTTON", false, [] {
        if (const OutsideLinks* l = OutsideLinks::Current()) l->OpenPrivacyPolicyLink();
    });
}

}  // namespace gecko
