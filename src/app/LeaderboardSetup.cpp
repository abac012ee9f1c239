/*
 * Wires the endless mode's leaderboard into the game: it picks a service, builds the panel,
 * reports finished runs and exposes the result as JSON. StartLeaderboard creates the
 * LeaderboardManager that the other functions look up through Instance(), so it has to run before
 * them; most of them quietly do less when there is no manager. BuildLeaderboardPanel then hands
 * the manager the container for its rows, and HookLeaderboardIntoGameplay listens for the end of a
 * run. SettleLeaderboard steps the engine until requests finish, after which LeaderboardState can
 * read settled rows.
 */
#include "app/LeaderboardSetup.h"

#include "screens/LayoutKit.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "app/AppAssets.h"
#include "app/AppOptions.h"
#include "app/scenes/SceneScreens.h"
#include "endless/EndlessModeManager.h"
#include "endless/EndlessModeStageManager.h"
#include "foundation/GameEventListeners.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "screens/LayoutKit.h"
#include "screens/OverlayKit.h"
#include "screens/UIController.h"
#include "services/EndlessModeLeaderboardController.h"
#include "services/LeaderboardManager.h"

namespace gecko {

using namespace OverlayKit;

namespace {

// Anchor in the middle of the parent's top edge (y runs upwards), so offsets going down the panel
// are negative.
constexpr Vector2 kTop{0.5f, 1.f};
constexpr float kRowHeight = 56.f;  // eight rows between the header and the bottom buttons
constexpr float kRowWidth = 700.f;  // inside the panel's rounded rim

// Rows are cloned under the container in order; this stacks them top down (rows on their
// way out this frame take no place).
class LeaderboardRowsLayout : public Behaviour {
public:
    // Placing again every frame means that rows added or destroyed need no notification. New rows
    // all start at the same spot from the template and are spread out here.
    void LateUpdate() override {
        int i = 0;
        for (Transform* child : transform().Children()) {
            // Skipped before the counter moves, so no gap is left: with three rows and the second
            // destroyed, the third goes to -56 rather than -112.
            if (child->gameObject().IsDestroyed()) continue;
            if (auto* r = child->gameObject().GetComponent<RectTransform>())
                r->Place(kTop, {0.5f, 1.f}, {0.f, -kRowHeight * static_cast<float>(i)}, {kRowWidth, kRowHeight});
            // Counts every live child, even one without a RectTransform, which would leave an
            // empty slot.
            ++i;
        }
    }
};

// Returns a recipe, not an object: build fills in the root it is given. It captures nothing and
// asks for the current engine when it runs, so the template can be kept after this function
// returns.
Template RowTemplate() {
    Template t;
    t.name = "LeaderboardItem";
    t.build = [](GameObject& root) {
        Engine& engine = Engine::Current();
        root.SetLayer(kUILayer);
        root.AddComponent<RectTransform>().Place(kTop, {0.5f, 1.f}, {}, {kRowWidth, kRowHeight});
        Transform& r = root.transform();
        // The icon comes first: the manager takes the row's first image for it.
        GameObject& icon = UISystem::CreateElement(engine, "Icon", &r);
        icon.GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.5f, 0.5f}, {40.f, 0.f}, {52.f, 52.f});
        Image& img = icon.AddComponent<Image>();
        img.preserveAspect = true;
        img.raycastTarget = false;
        AddPlainText(engine, r, "Rank", 44, {0.f, 0.5f}, {160.f, 0.f}, {130.f, kRowHeight}, TextAlign::Left);
        Label& name = AddPlainText(engine, r, "Name", 44, {0.5f, 0.5f}, {10.f, 0.f}, {340.f, kRowHeight},
                                   TextAlign::Left);
        // Player names vary in length while the box stays 340 wide, so long ones shrink to stay
        // clear of the value column.
        name.autoShrink = true;
        AddPlainText(engine, r, "Value", 44, {1.f, 0.5f}, {-100.f, 0.f}, {180.f, kRowHeight}, TextAlign::Right);
    };
    return t;
}

// A server address from the options beats the one in the settings, but the app key and timeout
// come from the settings either way. With no address at all, the board is a file in the data
// folder. Returns null when that file cannot be opened, so users of m_service must check it.
std::unique_ptr<LeaderboardService> MakeService(Engine& engine, const AppOptions& options,
                                                const LeaderboardSettings& settings) {
    const std::string url = !options.leaderboardUrl.empty() ? options.leaderboardUrl : settings.m_serverUrl;
    if (!url.empty()) {
        Log::Info("Leaderboard: gecko-server at " + url);
        return MakeHttpLeaderboardService(engine, {url, settings.m_appKey, settings.m_timeoutSeconds});
    }
    const std::string path = (DataFolder::Root(engine) / kEmbeddedBoardFile).string();
    std::string error;
    std::unique_ptr<LeaderboardService> s = MakeEmbeddedLeaderboardService(engine, path, error);
    if (!s) Log::Error("Leaderboard: cannot open the board " + path + ": " + error + "; playing without a leaderboard");
    return s;
}

}  // namespace

// Repairs bad fields in place and returns one message for each one it changed; an empty list means
// the settings were kept as they were. An empty address is valid and selects the board on this
// device.
std::vector<std::string> LeaderboardSettings::KeepSafeValues() {
    std::vector<std::string> out;
    if (!m_serverUrl.empty()) {
        std::string lower;
        bool printable = true;
        for (unsigned char c : m_serverUrl) {
            lower.push_back(static_cast<char>(std::tolower(c)));
            // Rejects spaces, control characters and everything outside ASCII; one bad character
            // condemns the whole address.
            printable = printable && c > 0x20 && c < 0x7f;
        }
        const size_t rest = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
        if (!printable || rest == 0 || rest == lower.size()) {
            // The message quotes the address, so it has to be built before the field is cleared.
            out.push_back("/m_serverUrl: \"" + m_serverUrl +
                          "\" is not an http: or https: server address; playing on the board of this device");
            m_serverUrl.clear();
        }
    }
    // Written as a negated range so that NaN, which fails every comparison, is also replaced. 60
    // itself is accepted, 0 is not.
    if (!(m_timeoutSeconds > 0.f && m_timeoutSeconds <= 60.f)) {
        out.push_back("/m_timeoutSeconds: " + FormatFloatShortest(m_timeoutSeconds) + " is not above 0 and at most 60 seconds; using 4");
        m_timeoutSeconds = 4.f;
    }
    return out;
}

void StartLeaderboard(Engine& engine, const AppOptions& options) {
    LeaderboardSettings settings;
    LoadDesignerConfig(settings, LeaderboardSettings::kTypeName);
    // The manager's fields are all filled in between BeginConstruction and EndConstruction; keep
    // additions inside this pair.
    engine.BeginConstruction();
    GameObject& obj = engine.CreateObject("LeaderboardManager");
    auto& lm = obj.AddComponent<LeaderboardManager>();
    lm.m_service = MakeService(engine, options, settings);
    lm.m_distanceIcon = "ui_icon_play";
    lm.m_scoreIcon = "ui_icon_star";
    lm.m_leaderboardItemTemplate = RowTemplate();
    engine.EndConstruction();
}

void BuildLeaderboardPanel(Engine& engine, UIController& ui, const ScreenOverlay& overlay) {
    if (!overlay.content) return;
    // Stacked by the kit (the overlay's style): the tabs, the column header, the rows, the buttons.
    Transform& c = overlay.content->transform();
    // Makes a horizontal strip in the content stack. At 760 wide it holds two 350 tabs or two 330
    // buttons with room left for spacing.
    auto row = [&](const char* name) -> Transform& {
        GameObject& r = UISystem::CreateElement(engine, name, &c);
        r.GetComponent<RectTransform>()->sizeDelta = {kRowWidth + 60.f, LayoutKit::kMinTarget + 4.f};
        r.AddComponent<LayoutKit::HorizontalLayout>().stretchWidth = false;
        return r.transform();
    };
    Transform& tabs = row("Tabs");
    Button& distanceTab = AddTextButton(engine, tabs, "DistanceTab", "LEADERBOARD_DISTANCE_TAB", ButtonStyle::Secondary,
                                        kTop, {}, {350.f, 130.f});
    Button& scoreTab = AddTextButton(engine, tabs, "ScoreTab", "LEADERBOARD_SCORE_TAB", ButtonStyle::Secondary, kTop, {},
                                     {350.f, 130.f});

    GameObject& header = UISystem::CreateElement(engine, "Header", &c);
    header.GetComponent<RectTransform>()->Place(kTop, {0.5f, 0.5f}, {}, {kRowWidth, 80.f});
    Image& headerBg = header.AddComponent<Image>();
    // The header starts out with the distance sprite and caption, matching the distance tab; the
    // controller gets both sprites below so it can switch them.
    headerBg.sprite = "ui_tab_on";
    headerBg.raycastTarget = false;
    Label& column = AddText(engine, header.transform(), "ColumnHeader", "LEADERBOARD_DISTANCE_HEADER", 40,
                            {1.f, 0.5f}, {-150.f, 0.f}, {260.f, 70.f}, TextAlign::Right);

    // Only rows go in here: the manager empties it before each fill.
    GameObject& rows = UISystem::CreateElement(engine, "Rows", &c);
    rows.GetComponent<RectTransform>()->Place(kTop, {0.5f, 1.f}, {}, {kRowWidth, 8 * kRowHeight});
    rows.AddComponent<LeaderboardRowsLayout>();
    ui.m_leaderboardContent = rows.GetComponent<RectTransform>();

    Transform& buttons = row("Buttons");
    Button& top = AddTextButton(engine, buttons, "TopButton", "LEADERBOARD_TOP_BUTTON", ButtonStyle::Secondary, kTop, {},
                                {330.f, 130.f});
    Button& mine = AddTextButton(engine, buttons, "MyRankButton", "LEADERBOARD_MY_RANK_BUTTON", ButtonStyle::Secondary,
                                 kTop, {}, {330.f, 130.f});

    auto& panel = overlay.root->AddComponent<EndlessModeLeaderboardController>();
    panel.m_leaderboardTopButton = &top;
    panel.m_distanceTabButton = &distanceTab;
    panel.m_scoreTabButton = &scoreTab;
    panel.m_rows = &rows;
    // Hung under the header, over the rows' place: outside the stack, and outside the rows the
    // manager empties.
    Label& empty = AddText(engine, header.transform(), "LeaderboardEmpty", "LEADERBOARD_EMPTY", 40, {0.5f, 0.f}, {},
                           {kRowWidth - 80.f, 3.f * kRowHeight});
    // Places the note again with its pivot on its own top edge, so it hangs from the header's
    // bottom edge: it starts 112 (two rows) below and is 168 (three rows) tall.
    empty.gameObject().GetComponent<RectTransform>()->Place({0.5f, 0.f}, {0.5f, 1.f}, {0.f, -2.f * kRowHeight},
                                                             {kRowWidth - 80.f, 3.f * kRowHeight});
    LayoutKit::WrapText(empty);
    empty.gameObject().SetActive(false);
    panel.m_emptyNote = &empty.gameObject();
    panel.m_leaderboardMyRankButton = &mine;
    panel.m_leaderboardBGImage = &headerBg;
    panel.m_leaderboardDistanceText = &column;
    panel.m_activeButtonSprite = "ui_button_primary";
    panel.m_inactiveButtonSprite = "ui_button_secondary";
    panel.m_distanceBGSprite = "ui_tab_on";
    panel.m_scoreBGSprite = "ui_tab_off";
    // The click handlers hold a Ref instead of a pointer, so a click that comes after the
    // controller is gone does nothing.
    Ref<EndlessModeLeaderboardController> ref(&panel);
    // Wraps a controller method that takes no arguments into a click handler. The tabs need an
    // argument, 0 for distance and 1 for score, so they have their own lambdas.
    auto call = [ref](void (EndlessModeLeaderboardController::*op)()) {
        return [ref, op] {
            if (EndlessModeLeaderboardController* p = ref.Get()) (p->*op)();
        };
    };
    OnClick(distanceTab, panel, [ref] {
        if (EndlessModeLeaderboardController* p = ref.Get()) p->ShowLeaderboard(0);
    });
    OnClick(scoreTab, panel, [ref] {
        if (EndlessModeLeaderboardController* p = ref.Get()) p->ShowLeaderboard(1);
    });
    OnClick(top, panel, call(&EndlessModeLeaderboardController::GetTopLeaderboard));
    OnClick(mine, panel, call(&EndlessModeLeaderboardController::GetMyRankLeaderboard));

    // The manager gets the container only if it already exists at this point; nothing here retries
    // later.
    if (LeaderboardManager* lm = LeaderboardManager::Instance()) lm->m_leaderboardContent = rows.GetComponent<RectTransform>();
    // Without a reachable server the panels stay shut and the run-end buttons are off.
    if (!ui.m_isNetworkReachable)
        ui.m_isNetworkReachable = [] {
            LeaderboardManager* lm = LeaderboardManager::Instance();
            return !lm || lm->NetworkReachable();
        };
}

// Does nothing unless a manager exists and endless mode is enabled. BeginRun comes before the
// event check, so the service hears of the run even when there is no game-over event to listen to.
void HookLeaderboardIntoGameplay(GameObject& host) {
    LeaderboardManager* lm = LeaderboardManager::Instance();
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (!lm || !esm || !esm->m_isEndlessModeEnabled) return;
    if (lm->m_service) lm->m_service->BeginRun();
    GameStateManager* g = GameStateManager::Instance();
    if (!g || !g->m_onEndlessModeGameOver) return;
    auto& l = host.AddComponent<GameEventListener>();
    l.SetGameEvent(g->m_onEndlessModeGameOver);
    l.ResponseList().AddListener(host, [] {
        // Looked up when the event fires, not captured at hook time, since the manager may have
        // gone by then. Both updates are issued before the request for the ranks around the
        // player.
        EndlessModeManager* em = GameStateManager::EndlessModeManager();
        if (!em) return;
        em->UpdateDistanceLeaderboard();
        em->UpdateScoreLeaderboard();
        em->GetLeaderboardAroundPlayer();
    });
}

// Blocks the caller for up to about ten seconds of real time, however large frameTime is. The
// engine has to be stepped inside the loop for answers to be handled, and the short sleep keeps
// the wait from spinning.
void SettleLeaderboard(Engine& engine, float frameTime) {
    LeaderboardManager* lm = LeaderboardManager::Instance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lm && lm->PendingRequests() > 0 && std::chrono::steady_clock::now() < until) {
        engine.Step(frameTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Fetched again because a step may destroy the manager; a null ends the loop.
        lm = LeaderboardManager::Instance();
    }
    // The last answers' rows settle (destroyed rows go, the layout runs).
    engine.Step(frameTime);
}

nlohmann::ordered_json LeaderboardState(Engine&) {
    nlohmann::ordered_json j;
    LeaderboardManager* lm = LeaderboardManager::Instance();
    // Gives JSON null rather than an empty object, so a missing manager can be told apart from an
    // empty board.
    if (!lm) return nullptr;
    j["service"] = lm->m_service ? lm->m_service->Kind() : "none";
    j["loggedIn"] = lm->IsLoggin();
    j["loaded"] = lm->IsLeaderboardLoaded();
    j["worldBestDistance"] = lm->worldBestDistance;
    j["yourBestDistance"] = lm->yourBestDistance;
    j["distances"] = lm->m_leaderboardDistances;
    j["board"] = lm->leaderboardName;
    j["playerInfos"] = lm->m_playerInfos;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // The rows are read from the labels on screen, not from m_playerInfos, so the two can be
    // compared. If the container is gone, "rows" is still written, as an empty array.
    if (RectTransform* content = lm->m_leaderboardContent.Get()) {
        for (Transform* child : content->transform().Children()) {
            if (child->gameObject().IsDestroyed()) continue;
            nlohmann::ordered_json row = nlohmann::ordered_json::array();
            for (Label* l : child->gameObject().GetComponentsInChildren<Label>(true)) row.push_back(l->Text());
            rows.push_back(row);
        }
    }
    j["rows"] = rows;
    return j;
}

}  // namespace gecko
