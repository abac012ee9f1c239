#pragma once

#include <nlohmann/json.hpp>

namespace gecko {

// What the analytics did this launch, for state dumps: the sharing switch, the country found, and
// the latest events handed to the analytics service as "KIND name: key=value, ...".
nlohmann::ordered_json DescribeAnalytics();

}  // namespace gecko
