/*
 * Signs JSON claims into two-part text tokens and checks them again, with helpers for encoding,
 * hashing and random text. Sign and Verify both compute the MAC over the encoded claims, not over
 * the JSON, so the check does not depend on how JSON is printed. Verify compares the signature
 * before it decodes or parses the claims.
 */
#include "server/TokenSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace gecko::server {
namespace {
// A character's place is its 6-bit value. FromBase64Url spells out the same order in its ranges,
// so the two must change together.
const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

std::string Base64Url(const std::string& _bytes) {
  std::string out;
  out.reserve((_bytes.size() + 2) / 3 * 4);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : _bytes) {
    // Old bits fall off the top of the unsigned value; at most the lowest 12 are still needed.
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(ALPHABET[(acc >> bits) & 63]);
    }
  }
  // Fills the last group with zero bits and adds no "=". The byte 0x4D gives 010011 and 01, padded
  // to 010000: "TQ".
  if (bits > 0) out.push_back(ALPHABET[(acc << (6 - bits)) & 63]);
  return out;
}

std::optional<std::string> FromBase64Url(const std::string& _text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : _text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '-') v = 62;
    else if (c == '_') v = 63;
    else return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // "TQ" leaves four zero bits and passes. "TR" would give the same byte but leaves 0001, so it is
  // refused. Six bits left over mean a single stray character at the end.
  if (bits >= 6 || (acc & ((1u << bits) - 1)) != 0) return std::nullopt;  // not a canonical encoding
  return out;
}

std::string RandomHex(size_t _bytes) {
  std::string raw(_bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(_bytes)) != 1)
    throw std::runtime_error("no random bytes from the system");
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out.push_back(HEX[c >> 4]);
    out.push_back(HEX[c & 15]);
  }
  return out;
}

std::string Sha256Base64(const std::string& _text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(_text.data()), _text.size(), digest);
  // 32 digest bytes become 44 characters and a closing null, which `n` leaves out. This is the
  // standard alphabet with "=" padding, unlike Base64Url.
  unsigned char b64[64];
  int n = EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(b64), static_cast<size_t>(n));
}

bool ConstantTimeEquals(const std::string& _a, const std::string& _b) {
  // The sizes must match first, because CRYPTO_memcmp reads the same number of bytes from both.
  return _a.size() == _b.size() && CRYPTO_memcmp(_a.data(), _b.data(), _a.size()) == 0;
}

std::string TokenSigner::Mac(const std::string& _data) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), m_secret.data(), static_cast<int>(m_secret.size()),
       reinterpret_cast<const unsigned char*>(_data.data()), _data.size(), mac, &len);
  return std::string(reinterpret_cast<char*>(mac), len);
}

std::string TokenSigner::Sign(nlohmann::json _claims, const std::string& _type, int64_t _expiresAt) const {
  // Replaces any "typ" or "exp" the caller put in.
  _claims["typ"] = _type;
  _claims["exp"] = _expiresAt;
  std::string body = Base64Url(_claims.dump());
  return body + "." + Base64Url(Mac(body));
}

std::optional<nlohmann::json> TokenSigner::Verify(const std::string& _token, const std::string& _type,
                                                  int64_t _now) const {
  if (_token.size() > 2048) return std::nullopt;
  size_t dot = _token.find('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string body = _token.substr(0, dot);
  // A second dot would end up in this part and make the decoding fail.
  auto mac = FromBase64Url(_token.substr(dot + 1));
  if (!mac || !ConstantTimeEquals(*mac, Mac(body))) return std::nullopt;
  auto json = FromBase64Url(body);
  if (!json) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which the object test turns away.
  nlohmann::json claims = nlohmann::json::parse(*json, nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  auto typ = claims.find("typ");
  auto exp = claims.find("exp");
  if (typ == claims.end() || !typ->is_string() || *typ != _type) return std::nullopt;
  // The token ends at "exp" itself: with 100 it holds at 99 and fails at 100.
  if (exp == claims.end() || !exp->is_number_integer() || exp->get<int64_t>() <= _now) return std::nullopt;
  return claims;
}

}  // namespace gecko::server
