/*
 * Checks which addresses may be handed to the device for opening. The first test feeds a table of
 * addresses straight to IsSafeOutsideAddress; the others go through OpenURL on a NullDeviceInfo,
 * which keeps accepted links in a bounded list and logs the refused ones. The last test reaches
 * that device through engines, and shows that each of two live engines has its own list and that
 * DeviceInfo::Current() follows the newer one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/null/NullDeviceInfo.h"

namespace gecko {
namespace {

TEST(OutsideAddress, OnlyHttpsWithAHostAndMailtoWithARecipientOpen) {
    const struct {
        // A std::string and not a char pointer, because one row holds an embedded NUL. Read as a C
        // string that row would end at the NUL and look like an address that opens.
        std::string address;
        bool opens;
    } cases[] = {
        {"https://geckorun.example/support", true},
        {"HTTPS://GeckoRun.example", true},  // schemes and hosts are case-insensitive
        {"https://geckorun.example:8443/a?b=c#d", true},
        {"https://[2001:db8::1]/privacy", true},
        {"mailto:hello@geckorun.example", true},
        {"MailTo:hello@geckorun.example?subject=Gecko%20Run", true},
        {"http://geckorun.example/", false},
        {"javascript:alert(1)", false},
        {"JavaScript://geckorun.example/%0aalert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<script>", false},
        {"https://a b", false},
        {"https://geckorun.example/\x01", false},
        {"https://geckorun.example/\n", false},
        {std::string("https://geckorun.example/\0x", 28), false},
        {"https://g\xc3\xa9" "cko.example/", false},
        {"https://geckorun.example\\@evil.example/", false},
        {"https://bank.example@evil.example/", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://geckorun.example:/", false},
        {"https://geckorun.example:80a/", false},
        {"https:geckorun.example", false},
        {"mailto:", false},
        {"mailto:?subject=hi", false},
        {"mailto:nobody", false},
        {"geckorun.example", false},
        {"//geckorun.example", false},
        {":https://geckorun.example", false},
        {"", false},
        {"https://geckorun.example/" + std::string(3000, 'a'), false},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a reason left by an earlier refusal cannot satisfy the check
        // below.
        std::string reason;
        EXPECT_EQ(IsSafeOutsideAddress(c.address, &reason), c.opens) << c.address;
        // The reason must be empty exactly when the address opens: a refusal without a reason
        // fails here too.
        EXPECT_EQ(reason.empty(), c.opens) << c.address << ": " << reason;
    }
}

TEST(OutsideAddress, TheNullDeviceRecordsWhatPassedAndLogsWhatItRefused) {
    NullDeviceInfo device;
    LogCapture cap;
    EXPECT_TRUE(device.OpenURL("https://geckorun.example/privacy"));
    EXPECT_FALSE(device.OpenURL("javascript:alert(1)"));
    EXPECT_FALSE(device.OpenURL("https://geckorun.example/\x1b[2J"));
    // Three calls but one record: a refused address must not enter the list.
    ASSERT_EQ(device.OpenedLinks().size(), 1u);
    EXPECT_EQ(device.OpenedLinks()[0], "https://geckorun.example/privacy");
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Refused to open the link \"javascript:alert(1)\": scheme not allowed"));
    // A control character reaches the log escaped, never raw.
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "\"https://geckorun.example/\\x1b[2J\": control character"));
    for (const LogEntry& e : cap.Entries()) EXPECT_EQ(e.message.find('\x1b'), std::string::npos);
}

TEST(OutsideAddress, TheRecordKeepsTheNewestLinksOnly) {
    NullDeviceInfo device;
    // Ten more than the list holds, so links 0 to 9 are pushed out and the oldest one left ends in
    // 10.
    const size_t n = NullDeviceInfo::kMaxRecordedLinks + 10;
    for (size_t i = 0; i < n; ++i) device.OpenURL("https://geckorun.example/" + std::to_string(i));
    ASSERT_EQ(device.OpenedLinks().size(), NullDeviceInfo::kMaxRecordedLinks);
    EXPECT_EQ(device.OpenedLinks().front(), "https://geckorun.example/10");
    EXPECT_EQ(device.OpenedLinks().back(), "https://geckorun.example/" + std::to_string(n - 1));
}

TEST(OutsideAddress, EachEngineRecordsOnItsOwnDevice) {
    Engine first;
    EXPECT_TRUE(first.Device().OpenURL("https://geckorun.example/"));
    Engine second;
    EXPECT_TRUE(DeviceInfo::Current().OpenURL("mailto:hello@geckorun.example"));
    // static_cast checks nothing at run time, so these casts hold only while a plain Engine comes
    // with a NullDeviceInfo.
    const auto& a = static_cast<const NullDeviceInfo&>(first.Device()).OpenedLinks();
    const auto& b = static_cast<const NullDeviceInfo&>(second.Device()).OpenedLinks();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], "mailto:hello@geckorun.example");
}

}  // namespace
}  // namespace gecko
