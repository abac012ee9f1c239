// The server's reading of one HTTP request: whatever it accepts is framed one way only.
#include "ServerFuzzSupport.h"

#include "server/HttpTransport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gecko;
  // Small enough for short inputs to cross the limit.
  constexpr size_t MAX_BODY = 1024;
  httplib::Request req;
  const int status = server::ParseRequestBytes(fuzz::ServerText(data, size), MAX_BODY, req);
  // Status 0 means accepted. Otherwise -1 passes without further checks, and any other value must
  // be a 4xx or 5xx.
  if (status == 0) {
    const size_t lengths = req.get_header_value_count("Content-Length");
    const size_t codings = req.get_header_value_count("Transfer-Encoding");
    // Two lengths, or a length beside a transfer coding, would let two readers find different ends
    // for the same body.
    if (lengths > 1 || (lengths && codings)) fuzz::ServerFail("ambiguous length accepted", req.target);
    if ((req.method == "POST" || req.method == "PUT") && !lengths && !codings)
      fuzz::ServerFail("a body of no stated length accepted", req.target);
    if (req.body.size() > MAX_BODY) fuzz::ServerFail("body over the limit accepted", std::to_string(req.body.size()));
    // The empty test comes first because the next one reads the first character.
    if (req.target.empty() || req.target[0] != '/') fuzz::ServerFail("target not a path", req.target);
  } else if (status != -1 && (status < 400 || status > 599)) {
    fuzz::ServerFail("refusal without an error status", std::to_string(status));
  }
  return 0;
}
