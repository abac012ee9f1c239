#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "endless/EndlessLeaderboardLink.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/leaderboard/LeaderboardService.h"
#include "platform/math/Vector.h"

namespace gecko {

class RectTransform;

// The endless boards for the whole app: logs in once, keeps the best distances for the
// progress meter, submits distances and scores and fills the leaderboard panel with rows.
class LeaderboardManager : public Behaviour, public EndlessLeaderboardLink {
public:
    static constexpr const char* CUSTOM_ID_FILE = "LeaderboardId.txt";  // in the data folder
    static constexpr Color kPlayerColor{0.7137255f, 0.5882353f, 0.28235295f, 1.f};
    // The longest wait for the start-up answers before the game goes on without them.
    static constexpr float kLoadedWaitSeconds = 8.f;

    static LeaderboardManager* Instance();

    std::string m_distanceIcon, m_scoreIcon;  // sprite names
    Template m_leaderboardItemTemplate;       // rank, name and value labels and an icon image
    std::string distanceLeaderboardName = "Distance Leaderboard";
    std::string scoreLeaderboardName = "Score Leaderboard";
    int m_actualLeaderboardIndex = 0;
    std::array<std::string, 3> m_playerInfos;
    std::vector<int> m_leaderboardDistances;
    int worldBestDistance = 0, yourBestDistance = 0;
    bool isGetWorldBestDistanceLoaded = false, isGetYourBestDistanceLoaded = false,
         isGettingBestDistanceLoaded = false;
    bool isGetWorldBestDistanceDone = false, isGetYourBestDistanceDone = false, isGettingBestDistanceDone = false;
    bool isLeaderboardLoaded = false;
    std::string leaderboardName;

    // Set by whoever builds the manager, before it wakes.
    std::unique_ptr<LeaderboardService> m_service;
    // The screen flow's row container of the scene on show (each scene's builder sets it).
    Ref<RectTransform> m_leaderboardContent;
    // The screen flow's endless-mode bar of the play scene on show (its builder sets it).
    Ref<GameObject> m_endlessModeUI;
    static constexpr float kEndlessBannerOffset = 100.f;   // canvas units to the right of its place
    static constexpr float kEndlessBannerSeconds = 1.5f;

    void Awake() override;
    void OnDestroy() override;

    void Login();
    void GetBestDistance();
    void GetYourBestDistance();
    void GetLeaderBoardDistances();
    void SendLeaderboard(int distance);
    void GetLeaderAroundPlayer(int index);
    void GetTopLeaderboard();
    void GetLeaderboard();
    // The endless banner: the endless-mode bar slides in from the right to its place.
    void DisplayEndlessModeUI();

    bool IsLoggin() const { return m_service && m_service->IsClientLoggedIn(); }
    bool IsLeaderboardLoaded() const { return isLeaderboardLoaded; }
    void SetLeaderboardIndex(int index) { m_actualLeaderboardIndex = index; }
    int GetLeaderboardIndex() const { return m_actualLeaderboardIndex; }
    bool IsGetWorldBestDistanceDone() const { return isGetWorldBestDistanceLoaded && isGetWorldBestDistanceDone; }
    bool IsGetYourBestDistanceDone() const { return isGetYourBestDistanceLoaded; }
    bool IsGettingBestDistanceDone() const { return isGettingBestDistanceLoaded; }
    int GetNextBestDistance(int distance) const override;
    std::string GetLeaderboardName(int index) const;
    bool NetworkReachable() const { return m_service && m_service->NetworkReachable(); }
    int PendingRequests() const { return m_service ? m_service->PendingRequests() : 0; }

    // EndlessLeaderboardLink
    bool IsLoggedIn() const override { return IsLoggin(); }
    bool IsLeaderboardDataLoaded() const override { return isLeaderboardLoaded; }
    void SendDistance(int distance) override { SendLeaderboard(distance); }
    void SaveScore(int score) override;  // the score board; same network check as distances
    void ShowDistanceAroundPlayer() override { GetLeaderAroundPlayer(0); }

    // The device's custom id, made at first launch and stored.
    static std::string DeviceCustomId();

private:
    void OnLoginSuccess();
    void OnLoginFailure(const std::string& report);
    Routine LoadedWait();
    void OnGetBestDistance(const std::vector<LeaderboardEntry>& entries);
    void OnGetYourBestDistance(const std::vector<LeaderboardEntry>& entries);
    void OnLeaderboardGetDistances(const std::vector<LeaderboardEntry>& entries);
    void OnGetLeaderboardAroundPlayer(const std::vector<LeaderboardEntry>& entries);
    void OnLeaderboardGet(const std::vector<LeaderboardEntry>& entries);
    void OnLeaderboardGetError(const std::string& report);
    void OnLeaderboardUpdate();
    void OnLeaderboardUpdateError(const std::string& report);
    void Fill(const std::vector<LeaderboardEntry>& entries, bool aroundPlayer);
    // Answers come back through here, so none runs after the manager is gone.
    template <class F>
    auto Guard(F f) {
        Ref<LeaderboardManager> self(this);
        return [self, f](auto&&... args) {
            if (self.Get()) f(std::forward<decltype(args)>(args)...);
        };
    }
};

}  // namespace gecko
