#pragma once

#include <nlohmann/json.hpp>

namespace gecko {

class Engine;

// The dump's "endless": the run's distances and score, the per-stage records and the
// generator's figures (null fields when no generator runs).
nlohmann::ordered_json EndlessState(Engine& engine);

}  // namespace gecko
