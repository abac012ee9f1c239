// Token checking and its base64url: no input is taken for a token unless it was signed, and
// whatever is signed verifies.
#include "ServerFuzzSupport.h"

#include <nlohmann/json.hpp>

#include "server/TokenSigner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gecko;
  static const server::TokenSigner signer("fuzz-secret-0123456789abcdef0123456789");
  const std::string text(fuzz::ServerText(data, size));

  for (const char* type : {"session", "refresh", "run"})
    if (auto claims = signer.Verify(text, type, 0); claims && !claims->is_object())
      fuzz::ServerFail("claims not an object", text);

  if (auto bytes = server::FromBase64Url(text)) {
    // Several spellings may decode alike; the canonical one must read back the same bytes.
    if (server::FromBase64Url(server::Base64Url(*bytes)) != bytes) fuzz::ServerFail("base64url round trip", text);
  }
  if (server::FromBase64Url(server::Base64Url(text)) != text) fuzz::ServerFail("base64url of raw bytes", text);

  nlohmann::json claims = nlohmann::json::object();
  claims["pid"] = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string token = signer.Sign(claims, "session", 100);
  auto back = signer.Verify(token, "session", 99);
  // Verify reads no token over 2 KB; the server signs none that long.
  if (token.size() > 2048) {
    if (back) fuzz::ServerFail("a token over 2 KB verifies", token);
    return 0;
  }
  if (!back || (*back)["pid"] != claims["pid"]) fuzz::ServerFail("a signed token does not verify", token);
  if (signer.Verify(token, "refresh", 99)) fuzz::ServerFail("a token of another type verifies", token);
  if (signer.Verify(token, "session", 100)) fuzz::ServerFail("an expired token verifies", token);
  return 0;
}
