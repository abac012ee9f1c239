#pragma once

#include <string>
#include <utility>

#include "platform/device/DeviceInfo.h"

namespace gecko {

// Headless runs and tests: a fixed system language, "en" unless set.
class NullDeviceInfo : public DeviceInfo {
public:
    explicit NullDeviceInfo(std::string language = "en") : m_language(std::move(language)) {}
    std::string SystemLanguage() const override { return m_language; }
    void SetSystemLanguage(std::string language) { m_language = std::move(language); }

private:
    std::string m_language;
};

}  // namespace gecko
