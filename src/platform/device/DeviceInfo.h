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

    // The current engine's device (Engine::Device); the null device without an engine.
    static const DeviceInfo& Current();
};

// "fr-CA", "FR_fr.UTF-8", " fr" -> "fr"; "" when nothing usable is there.
std::string LanguageCodeOf(std::string_view locale);

}  // namespace gecko
