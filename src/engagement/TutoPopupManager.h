#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: tutorials.
class TutoPopupManager : public Asset {
public:
    static constexpr const char* kTypeName = "TutoPopupManager";
};

}  // namespace gecko
