/*
 * Checks how locale texts become language codes, that a device set on one engine stays with that
 * engine, and that the SDL device follows the user's locale variables.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/device/sdl/SdlDeviceInfo.h"

namespace gecko {
namespace {

TEST(DeviceInfo, LocaleTextsGiveTheirLanguageCode) {
    // Case, leading spaces, region and encoding are ignored: "FR_fr.UTF-8" gives "fr". Texts that
    // name no language, such as "C" or "1234", give an empty code.
    const struct {
        const char* locale;
        const char* code;
    } cases[] = {{"fr", "fr"}, {"fr-CA", "fr"}, {"FR_fr.UTF-8", "fr"}, {" en_US", "en"},
                 {"C", ""},    {"POSIX", ""},   {"", ""},                {"1234", ""}};
    for (const auto& c : cases) EXPECT_EQ(LanguageCodeOf(c.locale), c.code) << c.locale;
}

TEST(DeviceInfo, ADeviceSetInOneRunDoesNotLeakIntoTheNext) {
    // Declared outside the block so that it outlives the engine it is set on.
    NullDeviceInfo french("fr");
    {
        Engine run;
        EXPECT_EQ(DeviceInfo::Current().SystemLanguage(), "en");  // headless default
        run.SetDevice(&french);
        EXPECT_EQ(DeviceInfo::Current().SystemLanguage(), "fr");
        Engine beside;  // a second engine has its own device
        EXPECT_EQ(DeviceInfo::Current().SystemLanguage(), "en");
        EXPECT_EQ(run.Device().SystemLanguage(), "fr");
    }
    Engine next;
    EXPECT_EQ(DeviceInfo::Current().SystemLanguage(), "en");
}

// Restores an environment variable when the test ends.
struct EnvVar {
    std::string name;
    // Empty means the variable was not set at all, in which case the destructor unsets it instead
    // of writing an empty value.
    std::optional<std::string> saved;
    explicit EnvVar(const char* n) : name(n) {
        if (const char* v = std::getenv(n)) saved = v;
    }
    ~EnvVar() {
        if (saved) ::setenv(name.c_str(), saved->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

TEST(DeviceInfo, TheSdlDeviceReadsTheUsersPreferredLocale) {
    // Saved before anything is changed. The other three are then removed, since they can take
    // precedence over LANG.
    EnvVar lang("LANG"), language("LANGUAGE"), all("LC_ALL"), messages("LC_MESSAGES");
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    // One object serves the whole test, so the changing answers show that the locale is read on
    // each call.
    SdlDeviceInfo sdl;
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(sdl.SystemLanguage(), "fr");
    ::setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(sdl.SystemLanguage(), "en");
    ::setenv("LANG", "C", 1);  // says nothing: English
    EXPECT_EQ(sdl.SystemLanguage(), "en");
}

}  // namespace
}  // namespace gecko
