/*
 * Checks which addresses the game passes to the device and what it logs when it will not open one.
 * The tests call the Open methods of OutsideLinks, then read the list of opened links kept by a
 * NullDeviceInfo, so both the address and the number of openings can be compared. Some use the
 * shipped config, others links filled in by hand or a content folder without the config. The last
 * test runs the content validator, which has to refuse the same kinds of address as the opener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ContentValidator.h"
#include "platform/core/Log.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/resources/Resources.h"
#include "screens/OutsideLinks.h"
#include "support/game/GameTestEnv.h"

namespace gecko {
namespace {

using test::GameTestEnv;

// The cast is unchecked: it holds only while the engine's device is a NullDeviceInfo, as these
// tests expect of the test environment.
const std::vector<std::string>& Opened(Engine& engine) {
    return static_cast<const NullDeviceInfo&>(engine.Device()).OpenedLinks();
}

// The build's own links: every operation opens its designer address, and only that one.
TEST(OutsideLinks, TheShippedConfigOpensEachLinkOnce) {
    GameTestEnv env;
    const OutsideLinks* links = OutsideLinks::Current();
    ASSERT_NE(links, nullptr);
    // Pairs each method, as a member pointer, with the field it should open, so one loop covers
    // them all.
    const struct {
        bool (OutsideLinks::*open)() const;
        std::string expected;
    } cases[] = {
        {&OutsideLinks::OpenSupportLink, links->m_supportLink},
        {&OutsideLinks::OpenSylvarinLink, links->m_sylvarinLink},
        {&OutsideLinks::OpenMoreGamesLink, links->m_moreGamesAndroidLink},  // not an iPhone
        {&OutsideLinks::OpenPrivacyPolicyLink, links->m_privacyPolicyLink},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.expected.empty());
        EXPECT_TRUE((links->*c.open)()) << c.expected;
        // back() on an empty vector is undefined, so the test stops here if nothing was opened.
        ASSERT_FALSE(Opened(env.engine).empty());
        EXPECT_EQ(Opened(env.engine).back(), c.expected);
    }
    EXPECT_TRUE(links->OpenCreditLink("CONTACT"));
    // rfind with position 0 looks only at the start of the text, so a result of 0 means it begins
    // with mailto:.
    EXPECT_EQ(Opened(env.engine).back().rfind("mailto:", 0), 0u);
    // Four links from the loop and the contact link make five, so no call opened a second address.
    EXPECT_EQ(Opened(env.engine).size(), 5u);
    // Every shipped address would pass the opener's checks on a phone too.
    for (const std::string& a : {links->m_moreGamesIPhoneLink, links->m_creditLinks.at(0).m_link})
        EXPECT_TRUE(IsSafeOutsideAddress(a)) << a;
}

TEST(OutsideLinks, MoreGamesOpensTheIPhoneStoreOnlyOnAnIPhone) {
    GameTestEnv env;
    NullDeviceInfo phone;
    env.engine.SetDevice(&phone);
    const OutsideLinks* links = OutsideLinks::Current();
    ASSERT_NE(links, nullptr);
    // Windows expects the Android address as well: it is the fallback for systems other than iOS.
    const struct {
        const char* os;
        std::string expected;
    } cases[] = {{"iOS", links->m_moreGamesIPhoneLink},
                 {"Android", links->m_moreGamesAndroidLink},
                 {"Windows", links->m_moreGamesAndroidLink}};
    for (const auto& c : cases) {
        phone.SetOperatingSystem(c.os);
        // The return value matters for the last case: Android and Windows expect the same address,
        // so the newest entry alone would not show that the third call opened anything.
        EXPECT_TRUE(links->OpenMoreGamesLink());
        EXPECT_EQ(phone.OpenedLinks().back(), c.expected) << c.os;
    }
    // phone was declared after env and is destroyed before it, so the engine must let go of its
    // pointer first.
    env.engine.SetDevice(nullptr);
}

TEST(OutsideLinks, BadOrMissingAddressesOpenNothingAndSaySo) {
    GameTestEnv env;
    // Built by hand, apart from the environment's own links, so each field can hold a different
    // kind of bad address: three schemes that are refused, then a host with a space in it.
    OutsideLinks links;
    links.m_supportLink = "http://geckorun.example/support";
    links.m_sylvarinLink = "javascript:alert(1)";
    links.m_moreGamesAndroidLink = "file:///etc/passwd";
    links.m_privacyPolicyLink = "https://a b";
    links.m_creditLinks = {{"STUDIO", ""}};
    LogCapture cap;
    EXPECT_FALSE(links.OpenSupportLink());
    EXPECT_FALSE(links.OpenSylvarinLink());
    EXPECT_FALSE(links.OpenMoreGamesLink());
    EXPECT_FALSE(links.OpenPrivacyPolicyLink());
    EXPECT_FALSE(links.OpenCreditLink("STUDIO"));
    EXPECT_FALSE(links.OpenCreditLink("NO_SUCH_LINK"));
    EXPECT_TRUE(Opened(env.engine).empty());
    // Four addresses were set and refused. The empty credit link and the unknown name are not part
    // of this count; they get warnings of their own.
    EXPECT_EQ(cap.Count("Refused to open the link"), 4);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "OpenCreditLink: no address set in Config/OutsideLinks.json"));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "no credit link named \"NO_SUCH_LINK\""));
}

TEST(OutsideLinks, AMissingConfigLeavesEveryLinkUnsetAndOpensNothing) {
    test::TempDir content;  // a content folder without Config/OutsideLinks.json
    // Starts before the environment is built, because the warning about the config is logged
    // during that construction.
    LogCapture cap;
    {
        GameTestEnv env(content.Path());
        const OutsideLinks* links = OutsideLinks::Current();
        // Without a config there is still an object to call; its links are simply unset.
        ASSERT_NE(links, nullptr);
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Config/OutsideLinks.json not found"));
        EXPECT_FALSE(links->OpenSupportLink());
        EXPECT_FALSE(links->OpenMoreGamesLink());
        EXPECT_TRUE(Opened(env.engine).empty());
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, "OpenSupportLink: no address set"));
    }
}

TEST(OutsideLinks, TheValidatorNamesEveryAddressTheOpenerWouldRefuse) {
    test::TempDir content;
    // Four addresses: a refused scheme, an empty one, a valid mailto and a file path. The empty
    // one counts as unset and is not reported, which leaves two problems.
    test::WriteFile(content.Path() / "Config" / "OutsideLinks.json",
                    R"({"m_supportLink": "http://geckorun.example/", "m_privacyPolicyLink": "",
                        "m_creditLinks": [{"m_name": "OK", "m_link": "mailto:a@geckorun.example"},
                                          {"m_name": "BAD", "m_link": "file:///etc/passwd"}]})");
    // Validation covers the whole folder, which lacks the other configs, so only problems from the
    // links file are gathered.
    std::vector<std::string> linkProblems;
    for (const ContentProblem& p : ValidateContent(content.Path()))
        if (p.file.find("OutsideLinks.json") != std::string::npos) linkProblems.push_back(p.field + ": " + p.message);
    ASSERT_EQ(linkProblems.size(), 2u);
    EXPECT_EQ(linkProblems[0].rfind("/m_supportLink: the link opener refuses it: scheme not allowed", 0), 0u);
    // Index 1 is the entry named BAD; the valid entry at index 0 brings no problem.
    EXPECT_EQ(linkProblems[1].rfind("/m_creditLinks/1/m_link: ", 0), 0u);
    // The shipped links all pass.
    for (const ContentProblem& p : ValidateContent(Resources::DefaultRoot()))
        EXPECT_EQ(p.file.find("OutsideLinks"), std::string::npos) << p.Text();
}

}  // namespace
}  // namespace gecko
