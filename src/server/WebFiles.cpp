/*
 * Reads a folder into memory once and answers requests from that copy. Load pairs each plain file
 * with its .gz twin, tags it and swaps the finished map in. Serve looks a name up in that map and
 * never touches the disk, so changed files show only after another Load. Load must succeed first:
 * until then the map is empty and every name gets 404.
 */
#include "server/WebFiles.h"

#include <fstream>
#include <sstream>

namespace gecko::server {

namespace {

bool ReadAll(const std::filesystem::path& _file, std::string& _out) {
  std::ifstream in(_file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  _out = s.str();
  return static_cast<bool>(in) || in.eof();
}

// FNV-1a of the bytes: a version tag, not a secret.
std::string Etag(const std::string& _body) {
  // The product wraps at 64 bits, as unsigned arithmetic does. The quotes are part of the tag: 16
  // hex digits, two quotes and the end mark take 19 of the 24 bytes.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : _body) h = (h ^ c) * 1099511628211ull;
  char buf[24];
  std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(h));
  return buf;
}

bool EndsWith(std::string_view _s, std::string_view _tail) {
  return _s.size() >= _tail.size() && _s.substr(_s.size() - _tail.size()) == _tail;
}

// Looks at the parameters of gzip alone, up to the next comma. "gzip;q=0" and "gzip;q=0.0" give
// false, "gzip;q=0.5" gives true, and in "gzip, br;q=0" the zero belongs to br, so the result is
// true.
bool TakesGzip(std::string_view _acceptEncoding) {
  // "gzip" as a token, and not refused with q=0.
  size_t at = _acceptEncoding.find("gzip");
  if (at == std::string_view::npos) return false;
  std::string_view rest = _acceptEncoding.substr(at + 4);
  const size_t comma = rest.find(',');
  std::string_view params = rest.substr(0, comma);
  const size_t q = params.find("q=");
  if (q == std::string_view::npos) return true;
  std::string_view v = params.substr(q + 2);
  return !(v.rfind("0", 0) == 0 && v.find_first_of("123456789") == std::string_view::npos);
}

}  // namespace

std::string WebFiles::ContentType(std::string_view _name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},    {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},            {".data", "application/octet-stream"},
      {".css", "text/css; charset=utf-8"},      {".png", "image/png"},
      {".svg", "image/svg+xml"},                {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},            {".txt", "text/plain; charset=utf-8"}};
  // The first matching ending wins. Matching is case-sensitive, and an unknown ending falls back
  // to plain bytes.
  for (const auto& [ext, type] : kTypes)
    if (EndsWith(_name, ext)) return type;
  return "application/octet-stream";
}

bool WebFiles::Load(const std::filesystem::path& _dir, std::string& _error) {
  std::error_code ec;
  std::filesystem::directory_iterator it(_dir, ec);
  if (ec) {
    _error = _dir.string() + ": " + ec.message();
    return false;
  }
  // Filled aside and moved into m_files at the end, so a Load that returns false leaves the
  // earlier files in place.
  std::map<std::string, File, std::less<>> files;
  std::map<std::string, std::string> twins;
  for (const auto& entry : it) {
    // Folders are skipped, not searched.
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    std::string body;
    if (!ReadAll(entry.path(), body)) {
      _error = entry.path().string() + ": cannot be read";
      return false;
    }
    // Twins are held apart because the folder's order is not fixed: "game.js.gz" may come before
    // "game.js". It is stored under "game.js", the name without its last 3 characters.
    if (EndsWith(name, ".gz"))
      twins[name.substr(0, name.size() - 3)] = std::move(body);
    else
      files[name] = File{std::move(body), "", "", ContentType(name)};
  }
  if (!files.count("index.html")) {
    _error = _dir.string() + ": no index.html (build it with scripts/web.sh)";
    return false;
  }
  // A twin without its plain file finds no partner here and is dropped, so it cannot be requested
  // by its .gz name either.
  for (auto& [name, file] : files) {
    file.etag = Etag(file.body);
    if (auto t = twins.find(name); t != twins.end()) file.gzip = std::move(t->second);
  }
  m_files = std::move(files);
  return true;
}

WebFiles::Answer WebFiles::Serve(std::string_view _path, std::string_view _acceptEncoding,
                                 std::string_view _ifNoneMatch) const {
  Answer a;
  const std::string_view name = _path.empty() ? std::string_view("index.html") : _path;
  auto it = m_files.find(name);
  // The default Answer is already a 404 without body or headers.
  if (it == m_files.end()) return a;
  const File& f = it->second;
  // Plain names that change with every build: a cache keeps them, and asks each time.
  a.headers = {{"Content-Type", f.type}, {"ETag", f.etag}, {"Cache-Control", "no-cache"},
               {"X-Content-Type-Options", "nosniff"}, {"Vary", "Accept-Encoding"}};
  if (name == "index.html") {
    // WebAssembly compiled from our own files; nothing at all from elsewhere.
    a.headers.emplace_back("Content-Security-Policy",
                           "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; "
                           "base-uri 'none'; frame-ancestors 'none'; form-action 'none'");
    a.headers.emplace_back("Referrer-Policy", "no-referrer");
  }
  if (name == "sw.js") a.headers.emplace_back("Service-Worker-Allowed", WEB_PREFIX);
  // The tag is searched for with its quotes, so a list of tags or one with a W/ prefix matches
  // too. A 304 carries the headers set so far and no body.
  if (!_ifNoneMatch.empty() && _ifNoneMatch.find(f.etag) != std::string_view::npos) {
    a.status = 304;
    return a;
  }
  a.status = 200;
  // An empty gzip means the file has no twin; the plain body is then sent whatever the client
  // accepts.
  if (!f.gzip.empty() && TakesGzip(_acceptEncoding)) {
    a.body = f.gzip;
    a.headers.emplace_back("Content-Encoding", "gzip");
  } else {
    a.body = f.body;
  }
  return a;
}

}  // namespace gecko::server
