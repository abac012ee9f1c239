#pragma once

#include "platform/device/DeviceInfo.h"

namespace gecko {

// Desktop facts from SDL: the first of the user's preferred locales.
class SdlDeviceInfo : public DeviceInfo {
public:
    std::string SystemLanguage() const override;
};

}  // namespace gecko
