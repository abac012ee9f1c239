#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: analytics.
class AnalyticsManager : public Asset {
public:
    static constexpr const char* kTypeName = "AnalyticsManager";
};

}  // namespace gecko
