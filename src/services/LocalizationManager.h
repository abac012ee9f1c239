#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: texts.
class LocalizationManager : public Asset {
public:
    static constexpr const char* kTypeName = "LocalizationManager";
};

}  // namespace gecko
