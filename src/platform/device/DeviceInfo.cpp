#include "platform/device/DeviceInfo.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/null/NullDeviceInfo.h"

namespace gecko {

namespace {

// Longer than any real link; a longer one is more likely a mistake or an attack on the browser.
constexpr size_t kMaxAddressLength = 2048;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Fail(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

// Host of an https address: a DNS name, an IPv4 address or a bracketed IPv6 one, with an
// optional port. No user part: "https://bank.example@evil.example" reads as the bank to a person.
bool CheckHttpsAuthority(std::string_view authority, std::string* reason) {
    if (authority.find('@') != std::string_view::npos) return Fail(reason, "user names in links are not allowed");
    std::string_view host = authority, port;
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return Fail(reason, "unclosed bracket in the host");
        for (char c : host.substr(1, close - 1))
            if (!(IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f') || c == ':' || c == '.'))
                return Fail(reason, "bad character in the host");
        if (close == 1) return Fail(reason, "no host");
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return Fail(reason, "bad character after the host");
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty()) return Fail(reason, "empty port");
    } else {
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
            if (port.empty()) return Fail(reason, "empty port");
        }
        if (host.empty()) return Fail(reason, "no host");
        for (char c : host)
            if (!(IsAlpha(c) || IsDigit(c) || c == '-' || c == '.')) return Fail(reason, "bad character in the host");
        if (host.front() == '.' || host.front() == '-') return Fail(reason, "bad host");
    }
    for (char c : port)
        if (!IsDigit(c)) return Fail(reason, "bad port");
    if (port.size() > 5) return Fail(reason, "bad port");
    return true;
}

// The address as it can be logged: control and non-ASCII bytes escaped, long ones cut.
std::string Printable(std::string_view address) {
    std::string out;
    for (size_t i = 0; i < address.size() && i < 200; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (address.size() > 200) out += "...";
    return out;
}

}  // namespace

bool IsSafeOutsideAddress(std::string_view address, std::string* reason) {
    if (address.empty()) return Fail(reason, "empty address");
    if (address.size() > kMaxAddressLength) return Fail(reason, "address too long");
    for (char ch : address) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return Fail(reason, "control character in the address");
        if (c == ' ') return Fail(reason, "space in the address");
        if (c >= 0x80) return Fail(reason, "non-ASCII character in the address (percent-encode it)");
        // Browsers read a backslash as a slash, so it can move where the host ends.
        if (c == '\\') return Fail(reason, "backslash in the address");
    }
    // The scheme as RFC 3986 writes it: a letter, then letters, digits, "+", "-" or ".".
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(address[0]))
        return Fail(reason, "no scheme (only https: and mailto: links open)");
    std::string scheme;
    for (char c : address.substr(0, colon)) {
        if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'))
            return Fail(reason, "no scheme (only https: and mailto: links open)");
        scheme.push_back(Lower(c));
    }
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "https") {
        if (rest.substr(0, 2) != "//") return Fail(reason, "https: link without //host");
        const std::string_view afterSlashes = rest.substr(2);
        const size_t end = afterSlashes.find_first_of("/?#");
        return CheckHttpsAuthority(afterSlashes.substr(0, end), reason);
    }
    if (scheme == "mailto") {
        const std::string_view to = rest.substr(0, rest.find('?'));
        const size_t at = to.find('@');
        if (to.empty() || at == std::string_view::npos || at == 0 || at + 1 == to.size())
            return Fail(reason, "mailto: link without a recipient");
        return true;
    }
    return Fail(reason, "scheme not allowed (only https: and mailto: links open)");
}

bool DeviceInfo::OpenURL(const std::string& address) const {
    std::string reason;
    if (!IsSafeOutsideAddress(address, &reason)) {
        Log::Warning("Refused to open the link \"" + Printable(address) + "\": " + reason);
        return false;
    }
    if (!Launch(address)) return false;
    Log::Info("Opened the link " + address);
    return true;
}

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
