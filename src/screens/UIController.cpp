#include "screens/UIController.h"

#include "platform/core/Engine.h"

namespace gecko {

UIController* UIController::FindInScene() { return Engine::Current().FindObjectOfType<UIController>(); }

}  // namespace gecko
