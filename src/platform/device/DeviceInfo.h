#pragma once

#include <string>
#include <string_view>

namespace gecko {

// Device and operating-system facts the game asks about, and the one thing it asks the system
// to do: open an outside address.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // The user's preferred language as a lower-case ISO 639-1 code ("en", "fr").
    virtual std::string SystemLanguage() const = 0;
    // The operating system's family as SDL names it: "Linux", "Windows", "Mac OS X", "Android", "iOS".
    virtual std::string OperatingSystem() const = 0;

    // Facts sent once per launch with the analytics start-up event. Never a hardware serial.
    virtual std::string DeviceModel() const;         // "LENOVO 20XW", "Unknown"
    virtual int SystemMemoryMB() const;              // 0 when unknown
    virtual int ProcessorCount() const;              // at least 1
    virtual std::string DeviceType() const { return "Desktop"; }  // a phone says "Handheld"
    virtual std::string OperatingSystemText() const; // "Linux 6.1.0-13-amd64 #1 SMP ..."
    virtual std::string TimeZoneName() const;        // "(UTC+01:00) Europe/Paris"
    virtual std::string ApplicationIdentifier() const { return "com.sylvarin.geckorun"; }
    virtual std::string ApplicationVersion() const { return "1.0.0"; }
    // Whether the network can be tried at all; the desktop always says yes.
    virtual bool NetworkReachable() const { return true; }
    // A random identifier made at the first launch and kept in the data folder.
    static std::string DeviceUniqueIdentifier();
    static constexpr const char* DEVICE_UNIQUE_IDENTIFIER_FILE = "analytics/device_id";

    // Opens an https: or mailto: address in the system's browser or mail program. Anything else is
    // logged with the address and refused. True when the request went to the system.
    bool OpenURL(const std::string& address) const;

    // The current engine's device (Engine::Device); the null device without an engine.
    static const DeviceInfo& Current();

protected:
    // Hands an address that passed the checks to the system.
    virtual bool Launch(const std::string& address) const = 0;
};

// The engine's name of a language code: "en" -> "English", "fr" -> "French"; "Unknown" otherwise.
std::string LanguageNameOf(std::string_view code);
// The engine's name of the running platform for an SDL platform text: "Linux" -> "LinuxPlayer".
std::string PlatformNameOf(std::string_view sdlPlatform);

// "fr-CA", "FR_fr.UTF-8", " fr" -> "fr"; "" when nothing usable is there.
std::string LanguageCodeOf(std::string_view locale);

// Whether an outside address may be opened: an https: address with a host, or a mailto: address
// with a recipient; printable ASCII only, no spaces. When it may not, reason says why.
bool IsSafeOutsideAddress(std::string_view address, std::string* reason = nullptr);

}  // namespace gecko
