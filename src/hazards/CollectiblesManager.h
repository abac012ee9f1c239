#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: bug kinds.
class CollectiblesManager : public Asset {
public:
    static constexpr const char* kTypeName = "CollectiblesManager";
};

}  // namespace gecko
