#pragma once

namespace gecko {

class Engine;
class GameObject;
class StageController;

// The endless course builder of the play scene: only in endless mode, after the level
// controller so that its first frame finds the graph ready to link the first chunk.
void BuildEndlessGenerator(Engine& _engine, StageController& _stage, GameObject& _pickupsContainer);

}  // namespace gecko
