#include "platform/device/DeviceInfo.h"

#include "platform/core/Engine.h"
#include "platform/device/null/NullDeviceInfo.h"

namespace gecko {

namespace {
DeviceInfo* g_device = nullptr;
long long g_deviceEngineId = -1;

long long CurrentEngineId() { return Engine::HasCurrent() ? Engine::Current().Id() : 0; }
}  // namespace

DeviceInfo& DeviceInfo::Current() {
    if (g_device && g_deviceEngineId == CurrentEngineId()) return *g_device;
    static NullDeviceInfo fallback;
    return fallback;
}

void DeviceInfo::SetCurrent(DeviceInfo* d) {
    g_device = d;
    g_deviceEngineId = CurrentEngineId();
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
