#pragma once

#include "platform/core/Engine.h"

namespace gecko {

class GameStateManager;

inline constexpr const char* kMenuScene = "Main_Game_Menu_Screen";
inline constexpr const char* kGameplayScene = "GameplayScene";

// Registers every scene of the build with its build index.
void RegisterGameScenes(Engine& engine);

// The start-up object every scene carries.
void AddStartupObject(Engine& engine);

void BuildMenuScene(Engine& engine);
void BuildGameplayScene(Engine& engine);

}  // namespace gecko
