#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace gecko {

class Engine;
class GameObject;
class UIController;
struct AppOptions;
struct ScreenOverlay;

// Where the leaderboard lives: a gecko-server address, or none for the board on this device.
struct LeaderboardSettings : Asset {
    static constexpr const char* kTypeName = "LeaderboardSettings";
    std::string m_serverUrl;  // "http://127.0.0.1:8080"; empty: the embedded board
    std::string m_appKey;     // the key gecko-server's app key file holds
    float m_timeoutSeconds = 4.f;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_serverUrl", m_serverUrl);
        v.Field("m_appKey", m_appKey);
        v.Field("m_timeoutSeconds", m_timeoutSeconds);
    }

    // A server address that is not http(s) falls back to the embedded board, a timeout outside
    // (0, 60] seconds to 4; each as "<pointer>: <why>".
    std::vector<std::string> KeepSafeValues();
};

// The embedded board's file in the data folder.
inline constexpr const char* kEmbeddedBoardFile = "Leaderboard.db";

// The app-long leaderboard manager with its service (--leaderboard-url, else the setting,
// else the embedded board), before the first scene.
void StartLeaderboard(Engine& engine, const AppOptions& options);

// The panel's tabs, buttons and rows inside the leaderboard overlay of a scene.
void BuildLeaderboardPanel(Engine& engine, UIController& ui, const ScreenOverlay& overlay);

// The play scene's part: run tokens before an endless run, and at its end the distance and
// score submitted and the board around the player shown.
void HookLeaderboardIntoGameplay(GameObject& host);

// A headless run that ends lets the leaderboard's answers in flight arrive (bounded).
void SettleLeaderboard(Engine& engine, float frameTime);

// The dump's "leaderboard".
nlohmann::ordered_json LeaderboardState(Engine& engine);

}  // namespace gecko
