#pragma once

#include <nlohmann/json.hpp>

namespace gecko {

// What the sound is doing, for state dumps: the backend, listener and mixer
// levels, the loops running, the latest one-shot requests and, on the null
// backend, what it would be playing and how often each clip was started.
nlohmann::ordered_json DescribeSound();

}  // namespace gecko
