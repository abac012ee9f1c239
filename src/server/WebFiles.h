#pragma once
// The browser build of the game, served at /play/ by gecko-server --web DIR. The folder is read
// once at start into memory: only its own files can ever be answered, whatever the path asks.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gecko::server {

inline constexpr const char* WEB_PREFIX = "/play/";

class WebFiles {
 public:
  struct Answer {
    int status = 404;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Type among them
  };

  // Every regular file directly in `_dir` (FILE.gz beside FILE is its precompressed twin).
  // False, with a reason, when the folder cannot be read or has no index.html.
  bool Load(const std::filesystem::path& _dir, std::string& _error);
  size_t Count() const { return m_files.size(); }

  // The answer for `_path` below /play/ ("" is index.html). gzip when the client takes it and a
  // twin exists; 304 when `_ifNoneMatch` names the current version.
  Answer Serve(std::string_view _path, std::string_view _acceptEncoding, std::string_view _ifNoneMatch) const;

  static std::string ContentType(std::string_view _name);

 private:
  struct File {
    std::string body, gzip, etag, type;
  };
  std::map<std::string, File, std::less<>> m_files;
};

}  // namespace gecko::server
