#pragma once

#include <filesystem>
#include <string>

#include "platform/device/DeviceInfo.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/resources/Resources.h"
#include "support/game/GameTestEnv.h"

namespace gecko::test {

// A headless run whose device reports the given system language, optionally
// reading its content from a private folder instead of data/.
struct LocalizationEnv {
    NullDeviceInfo device;
    GameTestEnv env;
    TempDir content;

    explicit LocalizationEnv(const std::string& systemLanguage = "en") : device(systemLanguage) {
        env.engine.SetDevice(&device);
    }
    // Writes Localization/<name>.json under the private folder and reads content from there.
    void WriteTable(const std::string& name, const std::string& text) {
        WriteFile(content.Path() / "Localization" / (name + ".json"), text);
        UsePrivateContent();
    }
    void UsePrivateContent() { Resources::SetRoot(env.engine, content.Path()); }
};

}  // namespace gecko::test
