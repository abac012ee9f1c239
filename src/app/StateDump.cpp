#include "app/StateDump.h"

#include "app/scenes/EditorScene.h"

#include <cmath>
#include <fstream>

#include "app/GameApp.h"
#include "app/GameLinks.h"
#include "app/EndlessState.h"
#include "app/GeckoMaterials.h"
#include "app/LeaderboardSetup.h"
#include "app/Presentation.h"
#include "app/ProgressLog.h"
#include "app/ScreenLog.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/render/null/NullRenderDevice.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/resources/JsonRecord.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIReach.h"
#include "platform/ui/UISystem.h"
#include "progression/EconomyManager.h"
#include "progression/SkinsManager.h"
#include "services/AnalyticsDump.h"
#include "services/SoundDump.h"
#include "progression/UpgradeManager.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"
#include "story/StageController.h"

namespace gecko {

namespace {

nlohmann::ordered_json Vec(Vector3 v) {
    nlohmann::ordered_json o;
    o["x"] = json_record::FloatForJson(v.x);
    o["y"] = json_record::FloatForJson(v.y);
    o["z"] = json_record::FloatForJson(v.z);
    return o;
}

// Whole pixels keep the dump readable and stable.
long long Px(float v) { return std::lround(v); }

// Takes the object by value and returns it, so a caller can start with its own keys and have the
// frame follow them. A left edge of 10.6 becomes 11; halves round away from zero.
nlohmann::ordered_json Rect(nlohmann::ordered_json o, const PixelRect& r) {
    o["x"] = Px(r.x);
    o["y"] = Px(r.y);
    o["w"] = Px(r.width);
    o["h"] = Px(r.height);
    return o;
}

// The texts the current state draws: the presentation's headless device records them; a
// device that draws pixels does not, so its frame is drawn once more into a recording one.
std::vector<NullRenderDevice::TextDraw> DrawTexts(GameApp& app, NullRenderDevice& recorder) {
    Presentation* p = app.GetPresentation();
    if (p && p->GetMode() == Presentation::Mode::Null) {
        SceneRenderer& r = p->Renderer();
        const bool was = r.Enabled();
        // Drawing may be switched off in a headless run, so it is turned on for this one draw and
        // then put back as it was.
        r.SetEnabled(true);
        r.Draw();
        r.SetEnabled(was);
        // The cast holds because in Null mode Device() returns the null device. The texts are
        // returned as a copy.
        return static_cast<NullRenderDevice&>(p->Device()).LastFrame().texts;
    }
    // This temporary renderer shares nothing with the presentation's own, so it needs the sorting
    // layers and the UI installed before it draws.
    SceneRenderer r(app.GetEngine(), recorder);
    r.SetSortingLayers(GameSortingLayers());
    UISystem::Install(app.GetEngine(), r);
    r.Draw();
    return recorder.LastFrame().texts;
}

nlohmann::ordered_json Texts(GameApp& app) {
    // The recorder has the screen's size: drawing sets the UI's screen from its device, and the
    // buttons after it and the next frame's taps lay out on that screen.
    const Vector2 screen = UISystem::ScreenSize(app.GetEngine());
    NullRenderDevice recorder({static_cast<int>(screen.x), static_cast<int>(screen.y)});
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const NullRenderDevice::TextDraw& t : DrawTexts(app, recorder)) {
        Vector2 size = recorder.MeasureText(t.text, t.fontPixelSize);
        float left = t.position.x;
        if (t.align == TextAlign::Center) left -= size.x * 0.5f;
        if (t.align == TextAlign::Right) left -= size.x;
        out.push_back(Rect({{"text", t.text}}, {left, t.position.y, size.x, size.y}));
    }
    return out;
}

// Root canvases and the canvases shown inside them: the overlays and panels on screen.
nlohmann::ordered_json Screens(GameApp& app) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (std::string& name : ScreenLog::ShownScreens(app.GetEngine())) out.push_back(std::move(name));
    return out;
}

// Climbs from the object to its root canvas. One disabled canvas on the way hides it, and that
// test comes before the root test so that a disabled root hides it too. An object with no root
// canvas above it is not shown.
bool UnderShownCanvas(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->Parent()) {
        const Canvas* c = t->gameObject().GetComponent<Canvas>();
        if (c && !c->Enabled()) return false;
        if (c && c->IsRootCanvas()) return true;
    }
    return false;
}

// A button inside a group faded out or passing taps through (a hidden tab page) is not drawn or
// not reached: a tap script must not aim at it.
bool UnderHiddenGroup(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g && g->Enabled() && (g->alpha <= 0.f || !g->blocksRaycasts)) return true;
        if (g && g->Enabled() && g->ignoreParentGroups) return false;
    }
    return false;
}

// Buttons on screen that a tap could reach, in object order.
nlohmann::ordered_json Buttons(GameApp& app) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const float screenHeight = UISystem::ScreenSize(app.GetEngine()).y;
    for (Button* b : app.GetEngine().FindObjectsOfType<Button>()) {
        const GameObject& obj = b->gameObject();
        if (!b->Enabled() || !UnderShownCanvas(obj)) continue;
        const Label* label = obj.GetComponentInChildren<Label>();
        nlohmann::ordered_json o{{"name", obj.Name()}, {"text", label ? label->PlainText() : std::string()}};
        o = Rect(std::move(o), RectTransform::LayoutOf(obj).ToDevice(screenHeight));
        o["interactable"] = b->IsInteractable() && !UnderHiddenGroup(obj);
        o["screen"] = UIReach::ScreenOf(obj);
        o["reachable"] = UIReach::IsReachable(app.GetEngine(), *b);
        out.push_back(std::move(o));
    }
    return out;
}

// Without a player in the scene the value is null, not an empty object.
nlohmann::ordered_json Player() {
    PlayerController* p = PlayerController::FindInScene();
    if (!p) return nullptr;
    // The node it runs to while moving, else the one it stands on.
    NodeController* node = p->IsGeckoMoving() && p->GetTarget() ? p->GetTarget() : p->GetCurrentNode();
    nlohmann::ordered_json o;
    o["position"] = Vec(p->transform().Position());
    o["node"] = node ? node->GetNodeIndex() : -1;
    o["moving"] = p->IsGeckoMoving();
    if (auto* mesh = p->gameObject().GetComponent<CreatureMeshRenderer>()) o["look"] = DescribeGeckoLook(*mesh);
    return o;
}

}  // namespace

nlohmann::ordered_json CollectState(GameApp& app) {
    nlohmann::ordered_json j;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const auto& e : PreferenceStore::Instance().AllEntries()) {
        switch (e.type) {
            case PreferenceStore::Entry::Type::Int: prefs[e.key] = e.i; break;
            case PreferenceStore::Entry::Type::Float: prefs[e.key] = e.f; break;
            case PreferenceStore::Entry::Type::String: prefs[e.key] = e.s; break;
        }
    }
    j["preferences"] = prefs;
    j["frames"] = app.GetEngine().GetClock().frameCount;
    j["scene"] = app.GetEngine().ActiveScene().Name();
    j["timeScale"] = app.GetEngine().GetClock().pendingTimeScale;
    // Outside links a headless run asked for (they are recorded, not opened).
    nlohmann::ordered_json links = nlohmann::ordered_json::array();
    if (const auto* device = dynamic_cast<const NullDeviceInfo*>(&app.GetEngine().Device()))
        for (const std::string& l : device->OpenedLinks()) links.push_back(l);
    j["openedLinks"] = links;

    EconomyManager* economy = GameStateManager::EconomyManager();
    j["coins"] = economy ? economy->Money() : 0.0;
    UpgradeManager* upgrades = GameStateManager::UpgradeManager();
    j["shields"] = upgrades ? upgrades->GetRemainingLife() : 0;
    j["powerCharges"] = upgrades ? upgrades->GetRemainingPowerCharge() : 0;
    // The equipped skin and the modifiers play reads from it.
    if (SkinsManager* skins = GameStateManager::SkinsManager()) {
        const SkinSO& s = skins->GetCurrentSkinSO();
        j["skin"] = {{"id", s.m_skinID},
                     {"label", s.m_skinLabel},
                     {"equipped", skins->GetEquipedSkinID()},
                     {"multiplier", json_record::FloatForJson(s.m_energyMultiplier)},
                     {"size", json_record::FloatForJson(s.m_size)},
                     {"speed", json_record::FloatForJson(s.m_speed)},
                     {"nodeSpeed", json_record::FloatForJson(s.m_nodeSpeed)}};
    }
    nlohmann::ordered_json bugs = nlohmann::ordered_json::array();
    if (const GameStoryLink* link = GameStoryLink::Current())
        for (const GameStoryLink::BugPaid& b : link->BugsPaid())
            bugs.push_back({{"value", json_record::FloatForJson(b.value)},
                            {"multiplier", json_record::FloatForJson(b.multiplier)},
                            {"paid", b.paid}});
    j["bugsPaid"] = bugs;
    LevelController* lc = LevelController::Instance();
    // Past the last stage the run's counter reads one more (game complete); the dump names the
    // last stage played and says so apart.
    LevelsManager* levels = GameStateManager::LevelsManager();
    const int stages = levels ? levels->m_numberOfStages : 0;
    const bool pastLast = lc && stages > 0 && lc->GetCurrentStage() > stages;
    j["stage"] = lc ? (pastLast ? stages : lc->GetCurrentStage()) : 0;
    j["gameComplete"] = PreferenceStore::Instance().GetInt("GAME_COMPLETE") == 1;
    j["level"] = lc ? lc->GetCurrentLevel() : 0;
    j["gameOver"] = lc ? lc->IsGameOver() : false;
    // Every node object of the scene, in the order they were spawned.
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (NodeController* n : app.GetEngine().FindObjectsOfType<NodeController>(true)) {
        nlohmann::ordered_json o;
        o["index"] = n->GetNodeIndex();
        o["active"] = n->gameObject().ActiveInHierarchy();
        o["disabled"] = n->IsNodeDisabled();
        o["position"] = Vec(n->transform().Position());
        nodes.push_back(o);
    }
    j["nodes"] = nodes;
    // When each level was first reached (retries included), for pacing.
    nlohmann::ordered_json progress = nlohmann::ordered_json::array();
    if (ProgressLog* log = app.Progress())
        for (const auto& e : log->Entries()) progress.push_back({{"stage", e.stage}, {"level", e.level}, {"frame", e.frame}});
    j["progress"] = progress;
    // What a tester sees on the last frame.
    j["screens"] = Screens(app);
    // Every screen as it came on, in order: the run's flow through its overlays.
    nlohmann::ordered_json screenLog = nlohmann::ordered_json::array();
    if (const ScreenLog* log = app.Screens())
        for (const ScreenLog::Entry& e : log->Entries()) screenLog.push_back({{"frame", e.frame}, {"screen", e.screen}});
    j["screenLog"] = screenLog;
    j["player"] = Player();
    j["texts"] = Texts(app);
    j["buttons"] = Buttons(app);
    j["endless"] = EndlessState(app.GetEngine());
    j["leaderboard"] = LeaderboardState(app.GetEngine());
    j["sound"] = DescribeSound();
    j["analytics"] = DescribeAnalytics();
    // Pulses the null haptics recorded (a window's rumble goes to the controller instead).
    j["hapticPulses"] = app.GetEngine().HapticRecorder().pulses.size();
    if (nlohmann::ordered_json editor = DescribeEditor(app.GetEngine()); !editor.is_null()) j["editor"] = std::move(editor);
    return j;
}

// The file is opened, and any old content dropped, before the state is collected, so a path that
// cannot be opened fails without drawing a frame. Binary mode keeps line ends the same on every
// platform.
bool WriteStateDump(GameApp& app, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("Cannot write the state dump to " + path);
        return false;
    }
    out << CollectState(app).dump(2) << "\n";
    // The stream turns false if a write up to here has failed, so an open file alone does not
    // count as success.
    return static_cast<bool>(out);
}

}  // namespace gecko
