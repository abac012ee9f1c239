#include "app/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "app/EndlessHeadless.h"
#include "app/GameApp.h"
#include "app/Presentation.h"
#include "app/ScreenLog.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/ShopScreens.h"
#include "engagement/CutscenesManager.h"
#include "engagement/TutoPopupController.h"
#include "endless/EndlessModeManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/EngineFinders.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/render/sdl/SdlRenderDevice.h"
#include "platform/storage/PreferenceStore.h"
#include "screens/CutsceneUIController.h"
#include "engagement/QuizManager.h"
#include "screens/StageCompleteUIController.h"
#include "screens/UIController.h"
#include "platform/core/GameObject.h"
#include "services/LocalizationManager.h"
#include "endless/EndlessModeStageManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIRaycaster.h"
#include "platform/ui/UIReach.h"
#include "platform/ui/UISystem.h"

namespace gecko {

const std::vector<std::string>& LayoutRules::All() {
    static const std::vector<std::string> all{kSafeArea, kCard, kOverlap, kTargetSize, kTextFit, kContrast};
    return all;
}

namespace {

// A rule's slack: layouts are in float units and the dump rounds to whole pixels.
constexpr float kSlack = 1.f;

std::string Fmt(const char* f, double a, double b = 0, double c = 0, double d = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

std::string PathUnder(const GameObject& obj, const std::string& screen) {
    std::string path;
    for (const Transform* t = &obj.transform(); t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (o.Name() == screen && o.GetComponent<Canvas>()) break;
        path = path.empty() ? o.Name() : o.Name() + "/" + path;
    }
    return path.empty() ? obj.Name() : path;
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

float OverlapArea(const PixelRect& a, const PixelRect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack ? w * h : 0.f;
}

bool IsAncestor(const GameObject& a, const GameObject& b) {
    for (const Transform* t = b.transform().Parent(); t; t = t->Parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

// The panel a control sits on: the nearest frame above it drawn from the kit's panel.
const GameObject* CardOf(const GameObject& obj) {
    for (const Transform* t = obj.transform().Parent(); t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (const Image* img = o.GetComponent<Image>(); img && img->Enabled() && img->sprite.rfind("ui_panel", 0) == 0)
            return &o;
    }
    return nullptr;
}

PixelRect DeviceRect(const GameObject& obj, float screenHeight) { return RectTransform::LayoutOf(obj).ToDevice(screenHeight); }

// Draws labels into nothing, sizing the text with another device: where each line lands.
class TextProbe final : public RenderDevice {
public:
    struct Run {
        std::string text;
        int px = 0;
        PixelRect box;
        Color color;
        TextEffect effect;
    };
    explicit TextProbe(RenderDevice& measure) : m_measure(measure) {}
    std::vector<Run> runs;

    PixelSize ScreenSize() const override { return m_measure.ScreenSize(); }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    TextureId LoadTexture(const std::filesystem::path&, int, int) override { return {}; }
    PixelSize TextureSize(TextureId) const override { return {}; }
    void DrawSprite(TextureId, const Quad&, Color, std::optional<PixelRect>) override {}
    void DrawTriangles(std::span<const Vertex>) override {}
    void DrawRect(const PixelRect&, Color) override {}
    void DrawText(std::string_view utf8, int px, Vector2 at, Color color, TextAlign align,
                  const TextEffect& effect) override {
        const Vector2 size = m_measure.MeasureText(utf8, px);
        float left = at.x;
        if (align == TextAlign::Center) left -= size.x * 0.5f;
        if (align == TextAlign::Right) left -= size.x;
        runs.push_back({std::string(utf8), px, {left, at.y, size.x, size.y}, color, effect});
    }
    Vector2 MeasureText(std::string_view utf8, int px) override { return m_measure.MeasureText(utf8, px); }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }

private:
    RenderDevice& m_measure;
};

double Luminance(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double ContrastRatio(const Color& a, const Color& b) {
    double la = Luminance(a.r, a.g, a.b), lb = Luminance(b.r, b.g, b.b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

Color Over(const Color& top, float alpha, const Color& below) {
    return {top.r * alpha + below.r * (1.f - alpha), top.g * alpha + below.g * (1.f - alpha),
            top.b * alpha + below.b * (1.f - alpha), 1.f};
}

// The mean colour of the frame under a box (what the text is read against).
bool MeanColour(const std::vector<std::uint8_t>& rgba, PixelSize screen, const PixelRect& box, Color& out) {
    const int x0 = std::max(0, int(std::floor(box.x))), y0 = std::max(0, int(std::floor(box.y)));
    const int x1 = std::min(screen.width, int(std::ceil(box.x + box.width)));
    const int y1 = std::min(screen.height, int(std::ceil(box.y + box.height)));
    if (x1 <= x0 || y1 <= y0 || rgba.size() < size_t(screen.width) * size_t(screen.height) * 4) return false;
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            const std::uint8_t* p = &rgba[(size_t(y) * size_t(screen.width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    if (n == 0) return false;
    out = {float(sum[0] / n / 255.0), float(sum[1] / n / 255.0), float(sum[2] / n / 255.0), 1.f};
    return true;
}

const GameObject* RootOf(const GameObject& obj) {
    const GameObject* root = nullptr;
    for (const Transform* t = &obj.transform(); t; t = t->Parent())
        if (t->gameObject().GetComponent<Canvas>()) root = &t->gameObject();
    return root;
}

bool CoveredByAnotherScreen(Engine& engine, const GameObject& obj, const PixelRect& rect, float screenHeight) {
    const Vector2 centre{rect.x + rect.width * 0.5f, screenHeight - (rect.y + rect.height * 0.5f)};
    const GameObject* hit = UIRaycaster::TopmostHit(engine, centre);
    return hit && RootOf(*hit) != RootOf(obj);
}

}  // namespace

std::vector<LayoutFinding> CheckLayoutNow(Engine& engine, const std::set<std::string>& rules, RenderDevice& measure,
                                          const std::vector<std::uint8_t>* background) {
    std::vector<LayoutFinding> out;
    auto on = [&](const char* rule) { return rules.empty() || rules.count(rule) > 0; };
    const Vector2 screen = UISystem::ScreenSize(engine);
    const float h = screen.y;
    const float perReference = screen.x / float(kReferenceWidth);  // pixels per unit of a 1080-wide screen
    const UIRect safeUp = UISystem::SafeRect(engine);
    const PixelRect safe{safeUp.x, h - safeUp.YMax(), safeUp.width, safeUp.height};

    struct Control {
        const Selectable* control;
        std::string screen, element;
        PixelRect rect;
    };
    std::vector<Control> reachable;
    for (Selectable* s : engine.FindObjectsOfType<Selectable>()) {
        if (!UIReach::IsReachable(engine, *s)) continue;
        const GameObject& obj = s->gameObject();
        const std::string scr = UIReach::ScreenOf(obj);
        reachable.push_back({s, scr, PathUnder(obj, scr), DeviceRect(obj, h)});
    }
    for (const Control& c : reachable) {
        const PixelRect& r = c.rect;
        const std::string at = Fmt("at (%.0f, %.0f) size %.0fx%.0f", r.x, r.y, r.width, r.height);
        if (on(LayoutRules::kSafeArea) && !Inside(r, safe))
            out.push_back({LayoutRules::kSafeArea, c.screen, c.element,
                           at + Fmt(", safe area (%.0f, %.0f) to (%.0f, %.0f)", safe.x, safe.y, safe.x + safe.width,
                                    safe.y + safe.height)});
        if (on(LayoutRules::kCard))
            if (const GameObject* card = CardOf(c.control->gameObject()); card && !Inside(r, DeviceRect(*card, h))) {
                const PixelRect cr = DeviceRect(*card, h);
                out.push_back({LayoutRules::kCard, c.screen, c.element,
                               at + Fmt(", card %.0f,%.0f %.0fx%.0f", cr.x, cr.y, cr.width, cr.height)});
            }
        if (on(LayoutRules::kTargetSize) && std::min(r.width, r.height) < kMinTargetPixels * perReference - kSlack)
            out.push_back({LayoutRules::kTargetSize, c.screen, c.element,
                           Fmt("smaller side %.0f px, under %.0f px", std::min(r.width, r.height),
                               kMinTargetPixels * perReference)});
    }
    if (on(LayoutRules::kOverlap))
        for (size_t i = 0; i < reachable.size(); ++i)
            for (size_t j = i + 1; j < reachable.size(); ++j) {
                const Control &a = reachable[i], &b = reachable[j];
                const GameObject &ao = a.control->gameObject(), &bo = b.control->gameObject();
                if (IsAncestor(ao, bo) || IsAncestor(bo, ao)) continue;
                if (const float area = OverlapArea(a.rect, b.rect); area > 0.f)
                    out.push_back({LayoutRules::kOverlap, a.screen, a.element,
                                   "overlaps " + b.screen + "/" + b.element + Fmt(" by %.0f px²", area)});
            }

    if (!on(LayoutRules::kTextFit) && !(on(LayoutRules::kContrast) && background)) return out;
    const PixelSize devSize{int(screen.x), int(screen.y)};
    for (const UIElement& e : UISystem::Collect(engine)) {
        auto* label = dynamic_cast<Label*>(e.graphic);
        if (!label || e.alpha <= 0.f || label->PlainText().empty()) continue;
        // Text under another screen's backdrop is dimmed with it: not what the player reads now.
        if (CoveredByAnotherScreen(engine, label->gameObject(), e.rect, h)) continue;
        TextProbe probe(measure);
        label->DrawGraphic(probe, nullptr, e.rect, e.alpha, e.scale);
        const GameObject& obj = label->gameObject();
        const std::string scr = UIReach::ScreenOf(obj), element = PathUnder(obj, scr);
        for (const TextProbe::Run& run : probe.runs) {
            // Cut at a character's start, so a French excerpt stays valid UTF-8.
            size_t cut = std::min<size_t>(run.text.size(), 40);
            while (cut < run.text.size() && cut > 0 && (static_cast<unsigned char>(run.text[cut]) & 0xC0) == 0x80) --cut;
            const std::string quoted = "\"" + run.text.substr(0, cut) + (cut < run.text.size() ? "...\"" : "\"");
            if (on(LayoutRules::kTextFit)) {
                if (!Inside(run.box, e.rect))
                    out.push_back({LayoutRules::kTextFit, scr, element,
                                   quoted + Fmt(" is %.0fx%.0f px in a box of %.0fx%.0f", run.box.width, run.box.height,
                                                e.rect.width, e.rect.height)});
                if (run.px < kMinTextPixels * perReference - 0.5f)
                    out.push_back({LayoutRules::kTextFit, scr, element,
                                   quoted + Fmt(" drawn at %.0f px, under the %.0f px floor", run.px,
                                                kMinTextPixels * perReference)});
                if (run.box.x < -kSlack || run.box.y < -kSlack || run.box.x + run.box.width > screen.x + kSlack ||
                    run.box.y + run.box.height > screen.y + kSlack)
                    out.push_back({LayoutRules::kTextFit, scr, element, quoted + " is cut by the screen's edge"});
            }
            Color behind;
            if (on(LayoutRules::kContrast) && background && MeanColour(*background, devSize, run.box, behind)) {
                const float a = std::clamp(run.color.a * e.alpha, 0.f, 1.f);
                // An outline is what the glyphs are read against; a shadow alone only helps at its side.
                const Color rim = run.effect.outline > 0 ? Over(run.effect.color, run.effect.color.a * e.alpha, behind)
                                                         : behind;
                const double ratio = ContrastRatio(Over(run.color, a, rim), rim);
                if (ratio < kMinContrast - 1e-6)
                    out.push_back({LayoutRules::kContrast, scr, element,
                                   quoted + Fmt(" contrast %.2f:1, under 4.5:1", ratio)});
            }
        }
    }
    return out;
}

}  // namespace gecko

// ------------------------------------------------------------------ the run over every screen

namespace gecko {

namespace {

constexpr int kSettleFrames = 60;  // a second: every show sequence has ended

enum class Where { Menu, Story, Endless };

// One screen to open: where, and the calls the game's own buttons and triggers make.
struct Visit {
    std::string name;    // what the report calls it
    std::string expect;  // the canvas that must be on screen once it is open
    Where where = Where::Menu;
    std::function<void(Engine&)> open;
};

Button* FindButton(Engine& engine, const std::string& name) {
    for (Button* b : engine.FindObjectsOfType<Button>())
        if (b->gameObject().Name() == name && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

// Presses the buttons in turn, a settled frame after each, as a player would.
std::function<void(Engine&)> Press(std::vector<std::string> names) {
    return [names](Engine& engine) {
        for (const std::string& n : names) {
            if (Button* b = FindButton(engine, n)) b->Press();
            for (int i = 0; i < kSettleFrames; ++i) engine.Step(1.f / 60.f);
        }
    };
}

std::function<void(Engine&)> OnUI(void (UIController::*op)()) {
    return [op](Engine&) {
        if (UIController* ui = UIController::FindInScene()) (ui->*op)();
    };
}

// A popup whose trigger is a count of launches, boots or answers: shown as its trigger shows it.
std::function<void(Engine&)> ShowCanvas(std::string name) {
    return [name](Engine& engine) {
        for (Canvas* c : engine.FindObjectsOfType<Canvas>(true))
            if (c->gameObject().Name() == name && c->IsRootCanvas()) c->gameObject().SetActive(true);
    };
}

std::function<void(Engine&)> OnTutorial(void (TutoPopupController::*op)()) {
    return [op](Engine& engine) {
        if (TutoPopupController* t = engine.FindObjectOfType<TutoPopupController>()) (t->*op)();
    };
}

std::vector<Visit> Visits() {
    std::vector<Visit> v{
        {"menu", "MainMenu", Where::Menu, nullptr},
        {"settings", "SettingsOverlay", Where::Menu, Press({"SettingsButton"})},
        {"credits", "CreditsOverlay", Where::Menu, Press({"CreditsButton"})},
        {"shop, upgrades tab", "ShopOverlay", Where::Menu, Press({"ShopButton"})},
        {"shop, skins tab", "ShopOverlay", Where::Menu, Press({"ShopButton", "SkinsTab"})},
        {"leaderboard, distance tab", "LeaderboardOverlay", Where::Menu, Press({"LeaderboardButton", "DistanceTab"})},
        {"leaderboard, score tab", "LeaderboardOverlay", Where::Menu, Press({"LeaderboardButton", "ScoreTab"})},
        {"endless locked", "EndlessModeNotUnlockedOverlay", Where::Menu, Press({"EndlessModeButton"})},
        {"endless picker", "EndlessModeOverlay", Where::Menu,
         [](Engine& engine) {
             if (EndlessModeManager* em = GameStateManager::EndlessModeManager()) em->SetEndlessModeStageUnlocked(1);
             Press({"EndlessModeButton"})(engine);
         }},
        {"call-to-action popup", "CTAPopup", Where::Menu, ShowCanvas("CTAPopup")},
        {"play HUD", "GameplayTopBar", Where::Story, nullptr},
        {"pause", "PauseOverlay", Where::Story, OnUI(&UIController::ShowPauseOverlay)},
        {"upgrades in play", "UpgradesOverlay", Where::Story, OnUI(&UIController::ShowUpgradeOverlay)},
        {"skins in play", "SkinsOverlay", Where::Story, OnUI(&UIController::ShowSkinOverlay)},
        {"level fail", "LevelFailOverlay", Where::Story, OnUI(&UIController::ShowLevelFailOverlay)},
        {"quiz", "QuizOverlay", Where::Story, ShowCanvas("QuizOverlay")},
        {"quiz, wrong answer", "QuizOverlay", Where::Story,
         [](Engine& engine) {
             ShowCanvas("QuizOverlay")(engine);
             QuizManager* quiz = QuizManager::Instance();
             if (!quiz) return;
             quiz->LoadNextQuestion();
             Press({quiz->CheckAnswer(1) ? "AnswerButton2" : "AnswerButton1"})(engine);
         }},
        {"stage complete", "StageCompleteOverlay", Where::Story,
         [](Engine& engine) {
             if (auto* s = engine.FindObjectOfType<StageCompleteUIController>(true)) s->Show(2, 4, {12, 180}, 2);
         }},
        {"stage complete, last stage", "StageCompleteOverlay", Where::Story,
         [](Engine& engine) {
             if (auto* s = engine.FindObjectOfType<StageCompleteUIController>(true)) s->Show(4, 4, {7, 95}, 0);
         }},
        {"game complete", "GameCompleteOverlay", Where::Story, OnUI(&UIController::ShowGameCompleteOverlay)},
        {"skin unlocked notice", "SkinUnlockedOverlay", Where::Story,
         [](Engine& engine) { ShowSkinUnlockNotice(engine, 1); }},
        {"skin unlocked notice, priced skin", "SkinUnlockedOverlay", Where::Story,
         [](Engine& engine) { ShowSkinUnlockNotice(engine, 2); }},
        {"rating question", "RatingDialog", Where::Story, ShowCanvas("RatingDialog")},
        {"rating content", "RatingContentPanel", Where::Story, ShowCanvas("RatingContentPanel")},
        {"feedback prompt", "FeedbackPrompt", Where::Story, ShowCanvas("FeedbackPrompt")},
        {"tutorial: tap to move", "GameplayTopBar", Where::Story, OnTutorial(&TutoPopupController::DisplayTapToMoveTuto)},
        {"tutorial: timing", "GameplayTopBar", Where::Story, OnTutorial(&TutoPopupController::DisplayTimingInfo)},
        {"tutorial: tap to charge", "GameplayTopBar", Where::Story, OnTutorial(&TutoPopupController::DisplayTapToChargeTuto)},
        {"tutorial: choosing direction", "GameplayTopBar", Where::Story,
         OnTutorial(&TutoPopupController::DisplayChooseDirectionTuto)},
        {"tutorial: land on bug", "GameplayTopBar", Where::Story, OnTutorial(&TutoPopupController::DisplayLandOnBugInfo)},
        {"tutorial: buy upgrade", "GameplayTopBar", Where::Story, OnTutorial(&TutoPopupController::DisplayBugUpgradeInfo)},
        {"endless HUD", "GameplayTopBar", Where::Endless, nullptr},
        {"endless end of run", "EndlessRunEndOverlay", Where::Endless, ShowCanvas("EndlessRunEndOverlay")},
        {"endless end of run, new record", "EndlessRunEndOverlay", Where::Endless,
         [](Engine& engine) {
             if (EndlessModeManager* em = GameStateManager::EndlessModeManager())
                 for (int i = 0; i < 57; ++i) em->IncreaseDistance();
             ShowCanvas("EndlessRunEndOverlay")(engine);
         }},
    };
    // Every slide of every cutscene, as the panel's next button steps through them.
    const CutscenesManager* cm = GameStateManager::CutscenesManager();
    for (int i = 0; cm && i < cm->Count(); ++i) {
        const CutsceneSO* c = cm->GetCutscene(i);
        const int slides = c ? static_cast<int>(c->m_cutsceneItems.size()) : 0;
        for (int s = 0; s < slides; ++s)
            v.push_back({"cutscene " + std::to_string(i) + " slide " + std::to_string(s + 1), "CutscenePanel", Where::Menu,
                         [i, s](Engine& engine) {
                             CutsceneUIController* panel = engine.FindObjectOfType<CutsceneUIController>(true);
                             const CutsceneSO* cs = GameStateManager::CutscenesManager()->GetCutscene(i);
                             if (!panel || !cs) return;
                             panel->gameObject().SetActive(true);
                             panel->Init(*cs);
                             for (int k = 0; k < s; ++k) panel->NextSlide();
                         }});
    }
    return v;
}

std::string ShapeText(Engine& engine) {
    const Vector2 s = UISystem::ScreenSize(engine);
    const SafeAreaInsets in = UISystem::SafeArea(engine);
    std::string t = std::to_string(int(s.x)) + "x" + std::to_string(int(s.y));
    if (in.Any())
        t += " safe " + std::to_string(int(in.top)) + "," + std::to_string(int(in.right)) + "," +
             std::to_string(int(in.bottom)) + "," + std::to_string(int(in.left));
    return t;
}

// The frame without its text, for what the text is read against.
bool DrawBackground(Engine& engine, Presentation& p, std::vector<std::uint8_t>& out) {
    auto* sdl = dynamic_cast<SdlRenderDevice*>(&p.Device());
    if (!sdl) return false;
    std::vector<Label*> hidden;
    for (Label* l : engine.FindObjectsOfType<Label>())
        if (l->Enabled()) {
            l->SetEnabled(false);
            hidden.push_back(l);
        }
    SceneRenderer& r = p.Renderer();
    const bool was = r.Enabled();
    r.SetEnabled(true);
    r.Draw();
    r.SetEnabled(was);
    for (Label* l : hidden) l->SetEnabled(true);
    return sdl->ReadPixels(out);
}

}  // namespace

int RunLayoutCheck(GameApp& app) {
    const AppOptions& o = app.Options();
    std::set<std::string> rules(o.layoutRules.begin(), o.layoutRules.end());
    for (const std::string& r : rules)
        if (std::find(LayoutRules::All().begin(), LayoutRules::All().end(), r) == LayoutRules::All().end()) {
            std::fprintf(stderr, "gecko: --rules: unknown rule '%s' (known: safe-area, card, overlap, target-size, "
                                 "text-fit, contrast)\n", r.c_str());
            return kExitBadInput;
        }
    Engine& engine = app.GetEngine();
    Presentation* p = app.GetPresentation();
    if (!p) return kExitFailed;
    const std::string stored = engine.Preferences().GetString(LocalizationManager::CURRENT_LANGUAGE_KEY);
    const std::string language = stored.empty() ? "English" : stored;
    // Stage 1's tutorials would cover the play screens: they are visited on their own.
    engine.Preferences().SetInt(TutoPopupController::TUTO_COMPLETED_KEY, 1);
    engine.Preferences().SetInt("IS_FIRST_CUTSCENE_PLAYED", 1);
    std::map<std::string, std::map<std::string, int>> counts;  // rule -> screen -> findings
    int total = 0, unopened = 0, visited = 0;
    for (const Visit& v : Visits()) {
        if (v.where == Where::Endless) EndlessHeadlessRun::Select(1);
        else if (EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager()) esm->DisableEndlessMode();
        engine.LoadScene(v.where == Where::Menu ? kMenuScene : kGameplayScene);
        for (int i = 0; i < kSettleFrames; ++i) engine.Step(1.f / 60.f);
        if (v.open) v.open(engine);
        for (int i = 0; i < kSettleFrames; ++i) engine.Step(1.f / 60.f);
        const std::vector<std::string> shown = ScreenLog::ShownScreens(engine);
        const std::string where = v.name + " [" + language + ", " + ShapeText(engine) + "]";
        ++visited;
        if (std::find(shown.begin(), shown.end(), v.expect) == shown.end()) {
            std::printf("FAIL open %s: %s is not on screen\n", where.c_str(), v.expect.c_str());
            ++unopened;
            continue;
        }
        std::vector<std::uint8_t> pixels;
        const bool havePixels = p && DrawBackground(engine, *p, pixels);
        for (const LayoutFinding& f : CheckLayoutNow(engine, rules, p->Device(), havePixels ? &pixels : nullptr)) {
            std::printf("FAIL %s %s: %s/%s: %s\n", f.rule.c_str(), where.c_str(), f.screen.c_str(), f.element.c_str(),
                        f.detail.c_str());
            ++counts[f.rule][f.screen];
            ++total;
        }
    }
    std::printf("Layout check, %s, %s: %d screens visited, %d not opened, %d findings\n", language.c_str(),
                ShapeText(engine).c_str(), visited, unopened, total);
    for (const auto& [rule, screens] : counts)
        for (const auto& [screen, n] : screens) std::printf("  %s %s: %d\n", rule.c_str(), screen.c_str(), n);
    return total == 0 && unopened == 0 ? kExitOk : kExitFailed;
}

}  // namespace gecko
