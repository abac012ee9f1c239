#pragma once
// Signed tokens: base64url(JSON claims) "." base64url(HMAC-SHA256(secret, claims part)).
// Nothing is stored for a session; refresh and run tokens are checked against the store.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gecko::server {

std::string Base64Url(const std::string& _bytes);
std::optional<std::string> FromBase64Url(const std::string& _text);
std::string RandomHex(size_t _bytes);
std::string Sha256Base64(const std::string& _text);
bool ConstantTimeEquals(const std::string& _a, const std::string& _b);

class TokenSigner {
 public:
  explicit TokenSigner(std::string _secret) : m_secret(std::move(_secret)) {}

  // `_claims` gets "typ" and "exp" (seconds since the epoch).
  std::string Sign(nlohmann::json _claims, const std::string& _type, int64_t _expiresAt) const;
  // The claims when the signature holds, the type matches and `_now` (seconds) is before "exp".
  std::optional<nlohmann::json> Verify(const std::string& _token, const std::string& _type, int64_t _now) const;

 private:
  std::string Mac(const std::string& _data) const;
  std::string m_secret;
};

}  // namespace gecko::server
