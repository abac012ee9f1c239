// The outside-address check every link goes through: what it lets pass is an https: address
// with a host or a mailto: address with a recipient, in printable ASCII with no blank.
#include "FuzzSupport.h"

#include <cctype>

#include "platform/device/DeviceInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    const std::string_view a = fuzz::Text(data, size);
    std::string reason;
    if (!IsSafeOutsideAddress(a, &reason)) {
        if (reason.empty()) fuzz::Fail("refused without a reason", std::string(a));
        return 0;
    }
    std::string lower;
    for (unsigned char c : a) {
        if (c <= 0x20 || c >= 0x7f || c == '\\') fuzz::Fail("passed a control, blank, backslash or non-ASCII byte", std::string(a));
        lower.push_back(static_cast<char>(std::tolower(c)));
    }
    const bool web = lower.rfind("https://", 0) == 0 && lower.size() > 8 && lower.find_first_of("/?#", 8) != 8;
    const bool mail = lower.rfind("mailto:", 0) == 0 && lower.find('@') != std::string::npos;
    if (!web && !mail) fuzz::Fail("passed an address that is neither https://host nor mailto:someone", std::string(a));
    return 0;
}
