#include "server/CountryLookup.h"

#include <GeoIP.h>
#include <arpa/inet.h>

#include <algorithm>

#include "server/ServerSecrets.h"

namespace gecko::server {
namespace {

bool IsMappedV4(const in6_addr& _a) {
  static const unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::equal(prefix, prefix + 12, _a.s6_addr);
}

std::optional<std::string> Code(const char* _code) {
  // The databases answer "--" (or nothing) for addresses of no country: private ranges and such.
  if (!_code || std::string(_code).size() != 2 || std::string(_code) == "--") return std::nullopt;
  return std::string(_code);
}

}  // namespace

std::unique_ptr<CountryLookup> CountryLookup::Open(const std::string& _v4Path, const std::string& _v6Path,
                                                   std::string& _error) {
  std::unique_ptr<CountryLookup> lookup(new CountryLookup());
  // The memory cache reads the file once: lookups then never touch the disk and may run on
  // every request thread at once.
  if (!_v4Path.empty()) lookup->m_v4 = GeoIP_open(_v4Path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
  if (!_v6Path.empty()) lookup->m_v6 = GeoIP_open(_v6Path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
  if (!lookup->m_v4 && !lookup->m_v6) {
    _error = "no GeoIP country database could be opened (" + _v4Path + ", " + _v6Path + ")";
    return nullptr;
  }
  return lookup;
}

CountryLookup::~CountryLookup() {
  if (m_v4) GeoIP_delete(m_v4);
  if (m_v6) GeoIP_delete(m_v6);
}

std::optional<std::string> CountryLookup::Country(const std::string& _address) const {
  in_addr v4{};
  in6_addr v6{};
  GeoIPLookup gl{};
  if (inet_pton(AF_INET, _address.c_str(), &v4) == 1) {
    if (!m_v4) return std::nullopt;
    return Code(GeoIP_country_code_by_ipnum_gl(m_v4, ntohl(v4.s_addr), &gl));
  }
  if (inet_pton(AF_INET6, _address.c_str(), &v6) != 1) return std::nullopt;
  if (IsMappedV4(v6)) {
    if (!m_v4) return std::nullopt;
    uint32_t ipnum = (uint32_t{v6.s6_addr[12]} << 24) | (uint32_t{v6.s6_addr[13]} << 16) |
                     (uint32_t{v6.s6_addr[14]} << 8) | v6.s6_addr[15];
    return Code(GeoIP_country_code_by_ipnum_gl(m_v4, ipnum, &gl));
  }
  if (!m_v6) return std::nullopt;
  return Code(GeoIP_country_code_by_ipnum_v6_gl(m_v6, v6, &gl));
}

std::string CanonicalAddress(const std::string& _address) {
  std::string a = Trim(_address);
  if (a.size() > 2 && a.front() == '[' && a.back() == ']') a = a.substr(1, a.size() - 2);
  char text[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, a.c_str(), &v4) == 1) return inet_ntop(AF_INET, &v4, text, sizeof text) ? text : "";
  if (inet_pton(AF_INET6, a.c_str(), &v6) != 1) return {};
  if (IsMappedV4(v6)) {
    std::copy(v6.s6_addr + 12, v6.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4.s_addr));
    return inet_ntop(AF_INET, &v4, text, sizeof text) ? text : "";
  }
  return inet_ntop(AF_INET6, &v6, text, sizeof text) ? text : "";
}

std::string ClientAddress(const std::string& _peer, const std::string& _forwardedFor,
                          const std::vector<std::string>& _trusted) {
  auto trusted = [&](const std::string& _a) {
    return !_a.empty() && std::find(_trusted.begin(), _trusted.end(), _a) != _trusted.end();
  };
  std::string address = CanonicalAddress(_peer);
  if (!trusted(address)) return address;
  // Each proxy appends the address it was reached from: the client is the rightmost hop that
  // is not one of ours.
  size_t end = _forwardedFor.size();
  while (end > 0) {
    size_t comma = _forwardedFor.rfind(',', end - 1);
    size_t from = comma == std::string::npos ? 0 : comma + 1;
    std::string hop = CanonicalAddress(_forwardedFor.substr(from, end - from));
    if (hop.empty()) break;  // a hop we cannot read: stop at the last one we could
    address = hop;
    if (!trusted(hop)) break;
    if (comma == std::string::npos) break;
    end = comma;
  }
  return address;
}

}  // namespace gecko::server
