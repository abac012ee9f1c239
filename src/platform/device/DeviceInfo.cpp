/*
 * Vets outside links before they reach the system, and gathers facts about the machine from Linux
 * and POSIX sources. OpenURL runs the address through IsSafeOutsideAddress and hands it to the
 * virtual Launch only if it passes, so subclasses supply the opening but not the checking. The
 * fact getters degrade to a neutral value instead of failing when a source is missing. The free
 * functions at the end turn locale and platform texts into the engine's names.
 */
#include "platform/device/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <utility>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/device/null/NullDeviceInfo.h"
#include "platform/storage/DataFolder.h"

namespace gecko {

namespace {

// Longer than any real link; a longer one is more likely a mistake or an attack on the browser.
constexpr size_t kMaxAddressLength = 2048;

// ASCII only and independent of the C locale, unlike tolower, so the checks give the same answer
// on each machine.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns false so that a check can record its reason and leave in one statement; reason may be
// null.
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
        // Hex digits, colons and dots cover IPv6 text, including an IPv4 tail. For "[]" the range
        // is empty and the test after the loop refuses it.
        for (char c : host.substr(1, close - 1))
            if (!(IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f') || c == ':' || c == '.'))
                return Fail(reason, "bad character in the host");
        if (close == 1) return Fail(reason, "no host");
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return Fail(reason, "bad character after the host");
        // "[::1]:8443" leaves ":8443" here, hence port "8443"; with nothing after the bracket the
        // port stays empty.
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty()) return Fail(reason, "empty port");
    } else {
        // Cuts at the first colon, so "host:1:2" yields the port "1:2", which the digit check
        // below refuses.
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
    // An absent port is empty and passes both tests; a colon with nothing after it was already
    // refused above.
    for (char c : port)
        if (!IsDigit(c)) return Fail(reason, "bad port");
    if (port.size() > 5) return Fail(reason, "bad port");
    return true;
}

// The address as it can be logged: control and non-ASCII bytes escaped, long ones cut.
std::string Printable(std::string_view address) {
    std::string out;
    // The limit counts input bytes; as an escape takes four characters, the result can reach 800
    // plus the dots.
    for (size_t i = 0; i < address.size() && i < 200; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        // The backslash is escaped too, so an address containing the text "\x0a" cannot be
        // confused with a real newline, which prints that way.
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

// Checks bytes first, then the scheme, then what that scheme requires. Later steps can therefore
// assume printable ASCII without spaces or backslashes. The first failure decides the reason.
bool IsSafeOutsideAddress(std::string_view address, std::string* reason) {
    if (address.empty()) return Fail(reason, "empty address");
    if (address.size() > kMaxAddressLength) return Fail(reason, "address too long");
    for (char ch : address) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and be
        // reported as control characters.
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
        // Schemes ignore case, so "HTTPS" has to match the lower-case comparisons below.
        scheme.push_back(Lower(c));
    }
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "https") {
        if (rest.substr(0, 2) != "//") return Fail(reason, "https: link without //host");
        const std::string_view afterSlashes = rest.substr(2);
        // The host part ends at the first of these: "host:8443/a?b" gives "host:8443". If none
        // occurs, end is npos and substr takes everything.
        const size_t end = afterSlashes.find_first_of("/?#");
        return CheckHttpsAuthority(afterSlashes.substr(0, end), reason);
    }
    if (scheme == "mailto") {
        // Headers such as a subject follow the "?", and an "@" among them must not count as a
        // recipient.
        const std::string_view to = rest.substr(0, rest.find('?'));
        const size_t at = to.find('@');
        // Needs at least one character on both sides of the first "@": in "a@" the position is 1
        // and the size 2, so it is refused.
        if (to.empty() || at == std::string_view::npos || at == 0 || at + 1 == to.size())
            return Fail(reason, "mailto: link without a recipient");
        return true;
    }
    return Fail(reason, "scheme not allowed (only https: and mailto: links open)");
}

bool DeviceInfo::OpenURL(const std::string& address) const {
    std::string reason;
    if (!IsSafeOutsideAddress(address, &reason)) {
        // A refused address may hold control bytes, so it is escaped for the log; one that passed
        // is plain ASCII and is logged directly below.
        Log::Warning("Refused to open the link \"" + Printable(address) + "\": " + reason);
        return false;
    }
    if (!Launch(address)) return false;
    Log::Info("Opened the link " + address);
    return true;
}

const DeviceInfo& DeviceInfo::Current() {
    if (Engine::HasCurrent()) return Engine::Current().Device();
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    // Links opened without an engine are recorded in this shared object.
    static const NullDeviceInfo fallback;
    return fallback;
}

namespace {
// Gives an empty string when the file is missing or unreadable, which callers take as unknown.
// Trailing spaces and carriage returns are trimmed.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}
}  // namespace

std::string DeviceInfo::DeviceModel() const {
    // The product's name and vendor, never its serial number.
    const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (vendor.empty() && product.empty()) return "Unknown";
    // Avoids naming the vendor twice: vendor "Foo" with product "Foo 12" gives "Foo 12", while
    // product "12" gives "Foo 12" through the join below.
    if (vendor.empty() || product.rfind(vendor, 0) == 0) return product;
    return product.empty() ? vendor : vendor + " " + product;
}

int DeviceInfo::SystemMemoryMB() const {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot tell.
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying because long may have 32 bits: 4194304 pages of 4096 bytes are
    // 17179869184 bytes, or 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

int DeviceInfo::ProcessorCount() const {
    const unsigned n = std::thread::hardware_concurrency();
    // The standard lets hardware_concurrency return 0 when the count is unknown.
    return n > 0 ? static_cast<int>(n) : 1;
}

std::string DeviceInfo::OperatingSystemText() const {
    utsname u{};
    if (uname(&u) != 0) return OperatingSystem();
    return std::string(u.sysname) + " " + u.release + " " + u.version;
}

std::string DeviceInfo::TimeZoneName() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Minutes east of UTC, including daylight saving if it is in force now.
    const long offset = local.tm_gmtoff / 60;
    char buf[48];
    // The sign is printed apart from the digits because -30 / 60 is 0 and would lose it. An offset
    // of -210 minutes gives "(UTC-03:30)".
    std::snprintf(buf, sizeof buf, "(UTC%c%02ld:%02ld)", offset < 0 ? '-' : '+', std::labs(offset) / 60,
                  std::labs(offset) % 60);
    std::string name;
    // POSIX allows a leading colon in TZ, which is not part of the name. An unset or empty TZ
    // falls through to the system file, then to the zone's abbreviation.
    if (const char* tz = std::getenv("TZ"); tz && *tz) name = tz[0] == ':' ? tz + 1 : tz;
    if (name.empty()) name = FirstLine("/etc/timezone");
    if (name.empty()) name = local.tm_zone ? local.tm_zone : "";
    return name.empty() ? std::string(buf) : std::string(buf) + " " + name;
}

std::string DeviceInfo::DeviceUniqueIdentifier() {
    // A file of its own rather than a preference: replayed runs must keep identical preferences.
    const std::filesystem::path file = DataFolder::Root() / DEVICE_UNIQUE_IDENTIFIER_FILE;
    std::string id;
    if (std::ifstream in(file); in) std::getline(in, id);
    // A hyphenated UUID has 36 characters. Only the length is tested, so a missing, empty or
    // cut-off file leads to a new identifier.
    if (id.size() == 36) return id;
    id = NewUuid();
    // The error_code overload does not throw. If the folder is still missing, the open below
    // fails, the warning is logged and the caller gets an id all the same.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    if (!out) Log::Warning("Cannot keep the device identifier in " + file.string() + "; a new one comes next launch");
    return id;
}

// Matches lower-case two-letter codes exactly, so pass a locale such as "fr-CA" through
// LanguageCodeOf first.
std::string LanguageNameOf(std::string_view code) {
    static constexpr std::pair<const char*, const char*> kNames[] = {
        {"en", "English"}, {"fr", "French"},  {"de", "German"},     {"es", "Spanish"},  {"it", "Italian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"}, {"ja", "Japanese"}, {"zh", "Chinese"}, {"ko", "Korean"},
        {"ru", "Russian"}, {"pl", "Polish"},  {"sv", "Swedish"},    {"ar", "Arabic"},   {"tr", "Turkish"}};
    for (const auto& [c, name] : kNames)
        if (code == c) return name;
    return "Unknown";
}

std::string PlatformNameOf(std::string_view p) {
    if (p == "Linux") return "LinuxPlayer";
    if (p == "Windows") return "WindowsPlayer";
    if (p == "Mac OS X") return "OSXPlayer";
    if (p == "Android") return "Android";
    if (p == "iOS") return "IPhonePlayer";
    // A platform outside the list keeps its own name instead of becoming an error.
    return std::string(p);
}

std::string LanguageCodeOf(std::string_view locale) {
    size_t i = 0;
    while (i < locale.size() && (locale[i] == ' ' || locale[i] == '\t')) ++i;
    std::string code;
    for (; i < locale.size(); ++i) {
        char c = locale[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The first non-letter ends the code: "FR_fr.UTF-8" stops at the underscore with "fr".
        if (c < 'a' || c > 'z') break;
        code.push_back(c);
    }
    // ISO 639 codes have two or three letters; "C" and "POSIX" say nothing.
    if (code.size() < 2 || code.size() > 3) return {};
    return code;
}

}  // namespace gecko
