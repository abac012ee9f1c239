// X-Forwarded-For behind trusted proxies, and the session cookie: lines "peer", "X-Forwarded-For",
// "Cookie". A client's header never moves the address unless the peer is a trusted proxy.
#include "ServerFuzzSupport.h"

#include "server/CountryLookup.h"
#include "server/GameServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gecko;
  // Spelled canonically, because the trust test below compares them with the canonical peer as
  // plain strings.
  static const std::vector<std::string> trustedProxies = {"10.0.0.1", "2001:db8::1"};
  // Fields returns exactly three entries even for empty input, so indexes 0 to 2 are valid.
  auto fields = fuzz::Fields(fuzz::ServerText(data, size), 3);
  const std::string& peer = fields[0];
  const std::string& forwarded = fields[1];
  const std::string canonicalPeer = server::CanonicalAddress(peer);
  const std::string address = server::ClientAddress(peer, forwarded, trustedProxies);
  const bool trusted = std::find(trustedProxies.begin(), trustedProxies.end(), canonicalPeer) != trustedProxies.end();
  if (!trusted && address != canonicalPeer) fuzz::ServerFail("an untrusted peer's header was believed", forwarded);
  // Behind a trusted proxy the peer's own address is also a permitted answer. A header with a
  // comma lists several hops and is left out of this check.
  if (trusted && address != canonicalPeer && forwarded.find(',') == std::string::npos &&
      address != server::CanonicalAddress(forwarded))
    fuzz::ServerFail("a single hop read as another address", forwarded);
  // Canonicalising a second time must change nothing; an empty address is exempt.
  if (!address.empty() && server::CanonicalAddress(address) != address)
    fuzz::ServerFail("the address is not in its one spelling", address);

  const std::string cookie = server::CookieValue(fields[2], "gecko_session");
  // The value must stand in the header unchanged, directly after the name and equals sign.
  if (!cookie.empty() && fields[2].find("gecko_session=" + cookie) == std::string::npos)
    fuzz::ServerFail("cookie value not from the header", fields[2]);
  return 0;
}
