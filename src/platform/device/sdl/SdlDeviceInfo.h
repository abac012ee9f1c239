#pragma once

#include "platform/device/DeviceInfo.h"

namespace gecko {

// Desktop facts from SDL: the first of the user's preferred locales, the platform's name, and
// links opened by SDL_OpenURL (the system's own opener, never a shell).
class SdlDeviceInfo : public DeviceInfo {
public:
    std::string SystemLanguage() const override;
    std::string OperatingSystem() const override;
    int SystemMemoryMB() const override;
    int ProcessorCount() const override;

protected:
    bool Launch(const std::string& address) const override;
};

}  // namespace gecko
