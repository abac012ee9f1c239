#include "platform/device/DeviceInfo.h"

#include "platform/core/Engine.h"
#include "platform/device/null/NullDeviceInfo.h"

namespace gecko {

const DeviceInfo& DeviceInfo::Current() {
    if (Engine::HasCurrent()) return Engine::Current().Device();
    static const NullDeviceInfo fallback;
    return fallback;
}

std::string LanguageCodeOf(std::string_view locale) {
    size_t i = 0;
    while (i < locale.size() && (locale[i] == ' ' || locale[i] == '\t')) ++i;
    std::string code;
    for (; i < locale.size(); ++i) {
        char c = locale[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') break;
        code.push_back(c);
    }
    // ISO 639 codes have two or three letters; "C" and "POSIX" say nothing.
    if (code.size() < 2 || code.size() > 3) return {};
    return code;
}

}  // namespace gecko
