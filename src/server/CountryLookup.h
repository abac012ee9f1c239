#pragma once
// GET /json's country: the distribution's GeoIP country databases (geoip-database), and which
// address a request comes from when proxies stand in front of the server.
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct GeoIPTag GeoIP;

namespace gecko::server {

class CountryLookup {
 public:
  static constexpr const char* DEFAULT_V4 = "/usr/share/GeoIP/GeoIP.dat";
  static constexpr const char* DEFAULT_V6 = "/usr/share/GeoIP/GeoIPv6.dat";

  // Either file may be missing (an empty path skips it); Open fails only when neither opens.
  static std::unique_ptr<CountryLookup> Open(const std::string& _v4Path, const std::string& _v6Path,
                                             std::string& _error);
  ~CountryLookup();
  CountryLookup(const CountryLookup&) = delete;
  CountryLookup& operator=(const CountryLookup&) = delete;

  // The two-letter code of a numeric IPv4 or IPv6 address, or nullopt (not an address, or
  // not in the databases' ranges).
  std::optional<std::string> Country(const std::string& _address) const;

 private:
  CountryLookup() = default;
  GeoIP* m_v4 = nullptr;
  GeoIP* m_v6 = nullptr;
};

// The address a request comes from: the peer, unless the peer is one of `_trusted` proxies; then
// X-Forwarded-For read from the right, past every trusted proxy. A header from anyone else is
// ignored, since a client can write anything in it.
std::string ClientAddress(const std::string& _peer, const std::string& _forwardedFor,
                          const std::vector<std::string>& _trusted);

// The same address in one spelling ("::ffff:10.0.0.1" is "10.0.0.1"), or empty when it is none.
std::string CanonicalAddress(const std::string& _address);

}  // namespace gecko::server
