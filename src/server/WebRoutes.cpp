// The browser game's routes: GET /play/FILE from the files read at start (--web DIR).
#include <httplib.h>

#include "server/GameServer.h"
#include "server/ServerReply.h"
#include "server/WebFiles.h"

namespace gecko::server {

// The handler keeps a reference to _web, so _web must outlive the routes.
void GameServer::WebRoutes(const WebFiles& _web) {
  On("GET", "/play", [](const httplib::Request&, httplib::Response& _resp) { _resp.set_redirect(WEB_PREFIX, 301); });
  // Takes a single path segment: "/play/" gives an empty name, which Serve turns into index.html,
  // while "/play/a/b" does not match.
  On("GET", R"(/play/([^/]*))", [&_web](const httplib::Request& _req, httplib::Response& _resp) {
    WebFiles::Answer a = _web.Serve(_req.matches[1].str(), _req.get_header_value("Accept-Encoding"),
                                    _req.get_header_value("If-None-Match"));
    if (a.status == 404) return Fail(_resp, 404, "no such resource");
    // The type is held back because set_content takes it together with the body.
    std::string type;
    for (const auto& [name, value] : a.headers) {
      if (name == "Content-Type") type = value;
      else _resp.set_header(name, value);
    }
    _resp.status = a.status;
    if (a.status == 200) _resp.set_content(std::move(a.body), type);
  });
}

}  // namespace gecko::server
