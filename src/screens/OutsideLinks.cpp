/*
 * Every link operation picks one configured address and passes it to Open, which hands it to the
 * device or, when it is empty, logs a warning and returns false. The operation's name travels
 * along only for that warning.
 */
#include "screens/OutsideLinks.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"

namespace gecko {

bool OutsideLinks::Open(const std::string& address, const char* what) const {
    if (address.empty()) {
        Log::Warning(std::string(what) + ": no address set in Config/OutsideLinks.json; nothing opened");
        return false;
    }
    return DeviceInfo::Current().OpenURL(address);
}

bool OutsideLinks::OpenSupportLink() const { return Open(m_supportLink, "OpenSupportLink"); }
bool OutsideLinks::OpenSylvarinLink() const { return Open(m_sylvarinLink, "OpenSylvarinLink"); }
bool OutsideLinks::OpenPrivacyPolicyLink() const { return Open(m_privacyPolicyLink, "OpenPrivacyPolicyLink"); }

bool OutsideLinks::OpenMoreGamesLink() const {
    const bool iPhone = DeviceInfo::Current().OperatingSystem() == "iOS";
    return iPhone ? Open(m_moreGamesIPhoneLink, "OpenMoreGamesLink") : Open(m_moreGamesAndroidLink, "OpenMoreGamesLink");
}

bool OutsideLinks::OpenCreditLink(const std::string& _name) const {
    // The first entry whose name matches exactly, case included, is used; a later duplicate is
    // never reached.
    for (const CreditLink& c : m_creditLinks)
        if (c.m_name == _name) return Open(c.m_link, "OpenCreditLink");
    Log::Warning("OpenCreditLink: no credit link named \"" + _name + "\" in Config/OutsideLinks.json");
    return false;
}

const OutsideLinks* OutsideLinks::Current() {
    // HasCurrent is asked first, so a call without an engine also ends in the warning and null.
    const OutsideLinks* links = Engine::HasCurrent() ? Engine::Current().Assets().Find<OutsideLinks>(kTypeName) : nullptr;
    if (!links) Log::Warning("No OutsideLinks asset in this build; the link buttons open nothing");
    return links;
}

}  // namespace gecko
