#pragma once

#include <string>
#include <string_view>

namespace gecko {

// Device and operating-system facts the game asks about.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // The user's preferred language as a lower-case ISO 639-1 code ("en", "fr").
    virtual std::string SystemLanguage() const = 0;

    // The device of the current engine run; the null device when none was set
    // for it, so a device set by one run (or test) never leaks into the next.
    static DeviceInfo& Current();
    static void SetCurrent(DeviceInfo* d);  // null restores the null device
};

// "fr-CA", "FR_fr.UTF-8", " fr" -> "fr"; "" when nothing usable is there.
std::string LanguageCodeOf(std::string_view locale);

}  // namespace gecko
