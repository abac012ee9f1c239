// The maker's links (Config/OutsideLinks.json): every address is read and checked as the opener would.
#include "FuzzSupport.h"
#include "platform/device/DeviceInfo.h"
#include "screens/OutsideLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    OutsideLinks l = fuzz::ReadAndRoundTrip<OutsideLinks>(fuzz::Text(data, size), "Config/OutsideLinks.json");
    for (const std::string* a : {&l.m_supportLink, &l.m_sylvarinLink, &l.m_moreGamesAndroidLink, &l.m_moreGamesIPhoneLink,
                                 &l.m_privacyPolicyLink})
        IsSafeOutsideAddress(*a);
    for (const CreditLink& c : l.m_creditLinks) IsSafeOutsideAddress(c.m_link);
    return 0;
}
