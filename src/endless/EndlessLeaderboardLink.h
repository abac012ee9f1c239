#pragma once

namespace gecko {

// What the endless run asks of the online leaderboard. The leaderboard client registers
// one with EndlessModeManager; without one the player counts as not logged in.
class EndlessLeaderboardLink {
public:
    virtual ~EndlessLeaderboardLink() = default;
    virtual bool IsLoggedIn() const = 0;
    virtual bool IsLeaderboardDataLoaded() const = 0;
    virtual void SendDistance(int _distance) = 0;
    virtual void SaveScore(int _score) = 0;
    virtual void ShowDistanceAroundPlayer() = 0;
    // The next best distance above _distance on the board, 0 when none.
    virtual int GetNextBestDistance(int _distance) const = 0;
};

}  // namespace gecko
