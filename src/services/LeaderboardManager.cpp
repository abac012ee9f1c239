/*
 * Logs the device in to a leaderboard service, fetches the distances a run needs, submits results
 * and fills the visible board. Awake registers one instance per engine and starts the login, whose
 * success sends three distance requests and starts a routine that waits for their answers. Each
 * answer raises its own "Loaded" flag, on failure too, and the routine sets isLeaderboardLoaded
 * when all three are up or time runs out. Board requests from the panel end in Fill, which
 * rebuilds the rows. Methods that talk to the service do nothing without one.
 */
#include "services/LeaderboardManager.h"

#include "endless/EndlessModeManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/leaderboard/LeaderboardDelivery.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace gecko {

namespace {
// The living instance, of the engine that made it: another engine (another test) has its own.
Ref<LeaderboardManager> s_instance;
// Stays -1 until a first instance wakes.
long long s_instanceEngine = -1;
}  // namespace

// The engine's id is compared before the reference is read, so an instance left from an earlier
// engine is reported as none. Callers must expect null.
LeaderboardManager* LeaderboardManager::Instance() {
    if (!Engine::HasCurrent() || Engine::Current().Id() != s_instanceEngine) return nullptr;
    return s_instance.Get();
}

// Returns the id this device logs in with. The file ends in a newline, so trailing line ends and
// blanks are cut before the length is checked; a missing file gives an empty id, which fails the
// check and leads to a new one.
std::string LeaderboardManager::DeviceCustomId() {
    // A file of its own beside the preferences: made once per device, never part of a run's state.
    std::optional<std::string> stored;
    if (DataFolder::FileExists(CUSTOM_ID_FILE)) stored = DataFolder::ReadText(CUSTOM_ID_FILE);
    std::string id = stored ? *stored : "";
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    // gecko-server takes 16 to 128 bytes; anything else is made again.
    if (id.size() < 16 || id.size() > 128) {
        id = RandomHexId(32);
        if (!DataFolder::WriteTextAtomic(CUSTOM_ID_FILE, id + "\n"))
            Log::Warning(std::string("Cannot store the leaderboard id in ") + CUSTOM_ID_FILE);
    }
    // If the file could not be written the new id is still returned: login can go ahead, but the
    // next call finds no stored copy of it.
    return id;
}

// A second instance destroys its own object and returns before it registers, logs in or touches
// the endless mode manager. Registration comes ahead of Login, so Instance() already finds this
// object when an answer arrives.
void LeaderboardManager::Awake() {
    if (LeaderboardManager* other = Instance(); other && other != this) {
        Engine::Current().Destroy(&gameObject());
        return;
    }
    s_instance = Ref<LeaderboardManager>(this);
    s_instanceEngine = Engine::Current().Id();
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager()) em->m_leaderboard = this;
    Login();
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void LeaderboardManager::OnDestroy() {
    // A duplicate turned away in Awake stops here, so its end does not cut the link that belongs
    // to the registered instance.
    if (Instance() != this) return;
    if (EndlessModeManager* em = GameStateManager::EndlessModeManager(); em && em->m_leaderboard == this)
        em->m_leaderboard = nullptr;
    m_service.reset();  // joins its worker; answers still queued are dropped
}

void LeaderboardManager::Login() {
    if (!m_service) return;
    if (m_service->IsClientLoggedIn()) {
        GetLeaderBoardDistances();
        return;
    }
    m_service->LoginWithCustomId(DeviceCustomId(), true, Guard([this] { OnLoginSuccess(); }),
                                 Guard([this](const std::string& r) { OnLoginFailure(r); }));
}

// The three requests match the three flags LoadedWait tests. Dropping one of them would leave its
// flag down and make the wait last until the deadline.
void LeaderboardManager::OnLoginSuccess() {
    Log::Info("Successful login/account create!");
    Engine::Current().Routines().Start(this, LoadedWait());
    GetLeaderBoardDistances();
    GetBestDistance();
    GetYourBestDistance();
}

void LeaderboardManager::OnLoginFailure(const std::string& report) {
    Log::Warning("Error while logging in/creating account!");
    Log::Error(report);
}

Routine LeaderboardManager::LoadedWait() {
    // An empty or failed world best still counts as an answer: waiting for a value that may
    // never come would hold the run for good. The time limit covers answers that never arrive.
    const float deadline = Time::UnscaledTime() + kLoadedWaitSeconds;
    co_await WaitUntil([this, deadline] {
        return (isGetWorldBestDistanceLoaded && isGetYourBestDistanceLoaded && isGettingBestDistanceLoaded) ||
               Time::UnscaledTime() >= deadline;
    });
    // "Done" means a value really came, while "Loaded" only means the request was answered, so the
    // two differ for an empty board or a failed request.
    if (!IsGetWorldBestDistanceDone()) Log::Info("Leaderboard: no world best distance; the run starts without it");
    isLeaderboardLoaded = true;
}

// Asks for the single top entry. A failure raises only the "Loaded" flag, so the wait can end
// while worldBestDistance keeps its earlier value.
void LeaderboardManager::GetBestDistance() {
    if (!m_service) return;
    m_service->GetLeaderboard(
        distanceLeaderboardName, 0, 1, Guard([this](const std::vector<LeaderboardEntry>& e) { OnGetBestDistance(e); }),
        Guard([this](const std::string&) { isGetWorldBestDistanceLoaded = true; }));
}

void LeaderboardManager::GetYourBestDistance() {
    if (!m_service) return;
    m_service->GetLeaderboardAroundPlayer(
        distanceLeaderboardName, 1,
        Guard([this](const std::vector<LeaderboardEntry>& e) { OnGetYourBestDistance(e); }),
        Guard([this](const std::string&) { isGetYourBestDistanceLoaded = true; }));
}

void LeaderboardManager::GetLeaderBoardDistances() {
    if (!m_service) return;
    m_service->GetLeaderboardAroundPlayer(
        distanceLeaderboardName, 100,
        Guard([this](const std::vector<LeaderboardEntry>& e) { OnLeaderboardGetDistances(e); }),
        Guard([this](const std::string&) { isGettingBestDistanceLoaded = true; }));
}

void LeaderboardManager::OnGetBestDistance(const std::vector<LeaderboardEntry>& entries) {
    for (const LeaderboardEntry& e : entries) {
        PreferenceStore::Current().SetInt(EndlessModeManager::WORLD_BEST_DISTANCE_KEY, e.value);
        worldBestDistance = e.value;
        isGetWorldBestDistanceDone = true;
        isGetWorldBestDistanceLoaded = true;
    }
    // An empty board is an answer too (see LoadedWait).
    isGetWorldBestDistanceLoaded = true;
}

void LeaderboardManager::OnGetYourBestDistance(const std::vector<LeaderboardEntry>& entries) {
    for (const LeaderboardEntry& e : entries) {
        // Stored in the preferences as well as in the field; an empty reply changes neither.
        PreferenceStore::Current().SetInt(EndlessModeManager::YOUR_BEST_DISTANCE_KEY, e.value);
        yourBestDistance = e.value;
        isGetYourBestDistanceDone = true;
        isGetYourBestDistanceLoaded = true;
    }
    isGetYourBestDistanceLoaded = true;
}

// Walks the reply backwards: with the best entry first, the list ends up ascending, as
// GetNextBestDistance needs. A reply of 900, 500, 200 is stored as 200, 500, 900.
void LeaderboardManager::OnLeaderboardGetDistances(const std::vector<LeaderboardEntry>& entries) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) m_leaderboardDistances.push_back(it->value);
    isGettingBestDistanceDone = isGettingBestDistanceLoaded = true;
}

void LeaderboardManager::DisplayEndlessModeUI() {
    GameObject* bar = m_endlessModeUI.Get();
    if (!bar) return;
    RectTransform* rt = bar->GetComponent<RectTransform>();
    if (!rt) return;
    // The start offset is set before the bar becomes active, so it does not show at its resting
    // place first. The tween then brings it to (0, 0).
    rt->anchoredPosition = {kEndlessBannerOffset, 0.f};
    bar->SetActive(true);
    Ref<RectTransform> ref(rt);
    // The tween works through a Ref rather than the raw pointer, because the bar may be destroyed
    // while it is still moving; the link to the bar's life token serves the same end.
    Tweens::To([ref] { return ref ? ref->anchoredPosition : Vector2{}; },
               [ref](Vector2 p) {
                   if (RectTransform* r = ref.Get()) r->anchoredPosition = p;
               },
               Vector2{0.f, 0.f}, kEndlessBannerSeconds)
        ->SetLink(bar->LifeToken());
}

// Returns the first stored distance strictly above the given one, which is the nearest only
// because the list ascends. With 200, 500, 900 a distance of 300 gives 500, 500 gives 900, and 900
// gives 0, meaning nothing is left to beat.
int LeaderboardManager::GetNextBestDistance(int distance) const {
    for (int d : m_leaderboardDistances)
        if (d > distance) return d;
    return 0;
}

std::string LeaderboardManager::GetLeaderboardName(int index) const {
    if (index == 0) return distanceLeaderboardName;
    if (index == 1) return scoreLeaderboardName;
    return "";
}

// Without a network the distance is only logged as unsent; it is not queued here for a later try.
void LeaderboardManager::SendLeaderboard(int distance) {
    if (!m_service) return;
    if (!m_service->NetworkReachable()) {
        Log::Info("No internet connection");
        return;
    }
    m_service->UpdatePlayerStatistics({{distanceLeaderboardName, distance}}, Guard([this] { OnLeaderboardUpdate(); }),
                                      Guard([this](const std::string& r) { OnLeaderboardUpdateError(r); }));
}

void LeaderboardManager::SaveScore(int score) {
    if (!m_service) return;
    if (!m_service->NetworkReachable()) {
        Log::Info("No internet connection");
        return;
    }
    m_service->UpdatePlayerStatistics({{scoreLeaderboardName, score}}, Guard([this] { OnLeaderboardUpdate(); }),
                                      Guard([this](const std::string& r) { OnLeaderboardUpdateError(r); }));
}

void LeaderboardManager::OnLeaderboardUpdate() { Log::Info("Successfully submitted score"); }

void LeaderboardManager::OnLeaderboardUpdateError(const std::string& report) {
    Log::Warning("Error submitting score");
    Log::Error(report);
}

void LeaderboardManager::GetLeaderAroundPlayer(int index) {
    if (!m_service) return;
    // The name is kept in a member because Fill reads it when the answer arrives, to choose
    // between the distance and score icons.
    leaderboardName = GetLeaderboardName(index);
    m_service->GetLeaderboardAroundPlayer(
        leaderboardName, 8, Guard([this](const std::vector<LeaderboardEntry>& e) { OnGetLeaderboardAroundPlayer(e); }),
        Guard([this](const std::string& r) { OnLeaderboardGetError(r); }));
}

// Takes its board from m_actualLeaderboardIndex, so the index has to be set before this is called.
void LeaderboardManager::GetTopLeaderboard() {
    if (!m_service) return;
    m_service->GetLeaderboard(GetLeaderboardName(m_actualLeaderboardIndex), 0, 8,
                              Guard([this](const std::vector<LeaderboardEntry>& e) { OnLeaderboardGet(e); }),
                              Guard([this](const std::string& r) { OnLeaderboardGetError(r); }));
}

void LeaderboardManager::GetLeaderboard() {
    if (!m_service) return;
    m_service->GetLeaderboard(distanceLeaderboardName, 0, 8,
                              Guard([this](const std::vector<LeaderboardEntry>& e) { OnLeaderboardGet(e); }),
                              Guard([this](const std::string& r) { OnLeaderboardGetError(r); }));
}

void LeaderboardManager::OnGetLeaderboardAroundPlayer(const std::vector<LeaderboardEntry>& entries) {
    Fill(entries, true);
}

void LeaderboardManager::OnLeaderboardGet(const std::vector<LeaderboardEntry>& entries) { Fill(entries, false); }

void LeaderboardManager::OnLeaderboardGetError(const std::string& report) {
    Log::Warning("Error getting leaderboard");
    Log::Error(report);
}

// Replaces all rows with the given entries. aroundPlayer tells the two kinds of reply apart: a
// reply around the player refreshes the remembered standing in m_playerInfos, and a top list may
// use it for its last row. Without a content area or a row template the old rows stay.
void LeaderboardManager::Fill(const std::vector<LeaderboardEntry>& entries, bool aroundPlayer) {
    RectTransform* contentRect = m_leaderboardContent.Get();
    if (!contentRect || !m_leaderboardItemTemplate) return;
    Engine& engine = Engine::Current();
    Transform* content = &contentRect->transform();
    // The children are copied first, so destroying them cannot disturb the list being walked.
    const std::vector<Transform*> old = content->Children();
    for (Transform* child : old) engine.Destroy(&child->gameObject());
    // One side of the choice is a temporary, so the result is one too, and the reference keeps it
    // alive until the function ends. Without a service it is empty and no row counts as the
    // player's.
    const std::string& me = m_service ? m_service->PlayerId() : std::string();
    bool playerShown = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const LeaderboardEntry& e = entries[i];
        GameObject* row = engine.Instantiate(m_leaderboardItemTemplate, content);
        if (!row) continue;
        std::vector<Label*> labels = row->GetComponentsInChildren<Label>(true);
        // Labels are used by their order in the row: rank, name, value. A template must keep that
        // order and have at least three.
        if (labels.size() < 3) continue;
        if (Image* icon = row->GetComponentInChildren<Image>(true)) {
            if (leaderboardName == distanceLeaderboardName) {
                icon->sprite = m_distanceIcon;
            } else {
                icon->sprite = m_scoreIcon;
                icon->gameObject().transform().SetLocalScale({1.25f, 1.25f, 1.25f});
            }
        }
        // Positions count from 0, so position 0 reads "1.".
        labels[0]->SetText(std::to_string(e.position + 1) + ".");
        if (!me.empty() && e.playerId == me) {
            playerShown = true;
            labels[1]->SetText("YOU");
            labels[1]->autoShrink = false;
            labels[1]->fontSize = 50;
            for (Label* l : labels) l->color = kPlayerColor;
            if (aroundPlayer) m_playerInfos = {std::to_string(e.position + 1), "YOU", std::to_string(e.value)};
        } else {
            // Other players appear under the first six characters of their id: "9f3ab27c" becomes
            // "Player_9f3ab2". A shorter id is used whole.
            labels[1]->SetText("Player_" + e.playerId.substr(0, 6));
        }
        labels[2]->SetText(std::to_string(e.value));
        // The player sees their own standing at the bottom of the top list.
        if (!aroundPlayer && i + 1 == entries.size() && !playerShown && !m_playerInfos[0].empty()) {
            // The last row is overwritten, not added to: with eight entries, seven leaders remain
            // and the eighth row shows the player. This needs an earlier reply around the player
            // that contained them; until then the real last entry stays.
            for (int k = 0; k < 3; ++k) {
                labels[static_cast<size_t>(k)]->SetText(m_playerInfos[static_cast<size_t>(k)]);
                labels[static_cast<size_t>(k)]->color = kPlayerColor;
            }
        }
    }
}

}  // namespace gecko
