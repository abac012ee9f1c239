#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/device/DeviceInfo.h"

namespace gecko {

// Headless runs and tests: a fixed system language ("en" unless set), and outside links recorded
// instead of opened.
class NullDeviceInfo : public DeviceInfo {
public:
    // A run that opens links in a loop should not grow without end; the newest are kept.
    static constexpr size_t kMaxRecordedLinks = 64;

    explicit NullDeviceInfo(std::string language = "en") : m_language(std::move(language)) {}
    std::string SystemLanguage() const override { return m_language; }
    void SetSystemLanguage(std::string language) { m_language = std::move(language); }
    std::string OperatingSystem() const override { return m_os; }
    void SetOperatingSystem(std::string os) { m_os = std::move(os); }

    bool NetworkReachable() const override { return m_reachable; }
    void SetNetworkReachable(bool reachable) { m_reachable = reachable; }

    // The addresses that passed the checks, oldest first.
    const std::vector<std::string>& OpenedLinks() const { return m_opened; }

protected:
    bool Launch(const std::string& address) const override {
        if (m_opened.size() >= kMaxRecordedLinks) m_opened.erase(m_opened.begin());
        m_opened.push_back(address);
        return true;
    }

private:
    std::string m_language;
    std::string m_os = "Linux";
    bool m_reachable = true;
    // Opening a link changes nothing about the device; the record is for tests and the dump.
    mutable std::vector<std::string> m_opened;
};

}  // namespace gecko
