#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace gecko {

// One named link of the credits overlay ("STUDIO", "CONTACT").
struct CreditLink {
    std::string m_name;
    std::string m_link;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_name", m_name);
        v.Field("m_link", m_link);
    }
};

// The maker's outside addresses (designer values, Config/OutsideLinks.json) and the operations the
// settings and credits buttons call. Every address goes through the device's checked opener: only
// https: and mailto: open. Each operation says whether the request reached the system.
class OutsideLinks : public Asset {
public:
    static constexpr const char* kTypeName = "OutsideLinks";

    std::string m_supportLink;           // the donation page
    std::string m_sylvarinLink;          // the maker's web site
    std::string m_moreGamesAndroidLink;  // developer page in the Android store; also used off the phones
    std::string m_moreGamesIPhoneLink;   // developer page in the iPhone store
    std::string m_privacyPolicyLink;
    std::vector<CreditLink> m_creditLinks;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_supportLink", m_supportLink);
        v.Field("m_sylvarinLink", m_sylvarinLink);
        v.Field("m_moreGamesAndroidLink", m_moreGamesAndroidLink);
        v.Field("m_moreGamesIPhoneLink", m_moreGamesIPhoneLink);
        v.Field("m_privacyPolicyLink", m_privacyPolicyLink);
        v.Field("m_creditLinks", m_creditLinks);
    }

    bool OpenSupportLink() const;
    bool OpenSylvarinLink() const;
    bool OpenMoreGamesLink() const;  // the store of the device the game runs on
    bool OpenPrivacyPolicyLink() const;
    bool OpenCreditLink(const std::string& _name) const;

    // The current engine's links asset; null (logged) when the build has none.
    static const OutsideLinks* Current();

private:
    bool Open(const std::string& address, const char* what) const;
};

}  // namespace gecko
