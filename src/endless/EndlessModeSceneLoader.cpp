/*
 * Starts a scene at once, or, when the player is logged in, once the leaderboard's data has
 * loaded. One loader per engine is held in a static slot, which Awake fills and OnDestroy empties.
 * Ensure returns that loader or builds one that outlives scene loads.
 */
#include "endless/EndlessModeSceneLoader.h"

#include "endless/EndlessModeManager.h"
#include "foundation/GameStateManager.h"
#include "platform/core/Engine.h"

namespace gecko {

namespace {

// The instance belongs to one engine: a new engine (the next test) starts without one.
struct LoaderSlot {
    long long engineId = -1;
    Ref<EndlessModeSceneLoader> instance;
};
LoaderSlot& Slot() {
    static LoaderSlot s;
    if (s.engineId != Engine::Current().Id()) {
        s.engineId = Engine::Current().Id();
        s.instance.Reset();
    }
    return s;
}

EndlessLeaderboardLink* Leaderboard() {
    EndlessModeManager* em = GameStateManager::EndlessModeManager();
    return em ? em->m_leaderboard : nullptr;
}

}  // namespace

EndlessModeSceneLoader* EndlessModeSceneLoader::Instance() { return Slot().instance.Get(); }

void EndlessModeSceneLoader::Awake() {
    LoaderSlot& s = Slot();
    // A second loader removes its own object and leaves the slot to the first.
    if (s.instance && s.instance.Get() != this) {
        Engine::Current().Destroy(&gameObject());
        return;
    }
    s.instance = Ref<EndlessModeSceneLoader>(this);
}

void EndlessModeSceneLoader::OnDestroy() {
    LoaderSlot& s = Slot();
    // A duplicate being destroyed must not empty the slot that still holds the first loader.
    if (s.instance.Get() == this) s.instance.Reset();
}

EndlessModeSceneLoader& EndlessModeSceneLoader::Ensure() {
    if (EndlessModeSceneLoader* l = Instance()) return *l;
    Engine& e = Engine::Current();
    GameObject& obj = e.CreateObject("EndlessModeSceneLoader");
    e.DontDestroyOnLoad(obj);
    return obj.AddComponent<EndlessModeSceneLoader>();
}

void EndlessModeSceneLoader::StartScene(const std::string& _name) {
    EndlessLeaderboardLink* lb = Leaderboard();
    if (lb && lb->IsLoggedIn()) {
        Engine::Current().Routines().Start(this, WaitForLeaderboard(_name));
        return;
    }
    Engine::Current().LoadScene(_name);
}

// The name is taken by value because the coroutine outlives the call; a reference could dangle
// after the first suspension.
Routine EndlessModeSceneLoader::WaitForLeaderboard(std::string _name) {
    co_await WaitUntil([] {
        // The link is fetched anew at each check, so losing it ends the wait.
        EndlessLeaderboardLink* lb = Leaderboard();
        return !lb || lb->IsLeaderboardDataLoaded();
    });
    Engine::Current().LoadScene(_name);
}

}  // namespace gecko
