#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace gecko {

// Starts the play scene of an endless run. When logged in to the leaderboard it waits for
// the leaderboard's data first (the progress meter reads it); otherwise it loads at once.
class EndlessModeSceneLoader : public Behaviour {
public:
    static EndlessModeSceneLoader* Instance();

    void Awake() override;
    void OnDestroy() override;
    void StartScene(const std::string& _name);
    // The loader of the scene, or a new one kept across loads.
    static EndlessModeSceneLoader& Ensure();

    const char* TypeName() const override { return "EndlessModeSceneLoader"; }

private:
    Routine WaitForLeaderboard(std::string _name);
};

}  // namespace gecko
