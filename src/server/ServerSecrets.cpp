/*
 * Loads secrets as trimmed text together with a note of their origin. LoadSecret takes the first
 * source that is configured: the named file, the environment variable, then a file beside the
 * database, which it creates if it cannot be read. A source that is chosen but fails ends the
 * search with `_error` set instead of falling through to the next.
 */
#include "server/ServerSecrets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/TokenSigner.h"

namespace gecko::server {
// Text of whitespace alone gives an empty string; "  ab\n" keeps positions 2 to 3.
std::string Trim(const std::string& _s) {
  size_t a = _s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = _s.find_last_not_of(" \t\r\n");
  return _s.substr(a, b - a + 1);
}

namespace {

std::optional<std::string> ReadFile(const std::string& _path) {
  std::ifstream in(_path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return Trim(text.str());
}

}  // namespace

std::optional<SecretSource> LoadSecret(const std::string& _file, const char* _env, const std::string& _besideDb,
                                       size_t _minBytes, std::string& _error) {
  auto check = [&](std::string _value, std::string _origin, bool _generated) -> std::optional<SecretSource> {
    if (_value.size() < _minBytes) {
      _error = _origin + ": needs at least " + std::to_string(_minBytes) + " characters";
      return std::nullopt;
    }
    return SecretSource{std::move(_value), std::move(_origin), _generated};
  };
  if (!_file.empty()) {
    auto text = ReadFile(_file);
    if (!text) {
      _error = _file + ": cannot be read";
      return std::nullopt;
    }
    return check(*text, _file, false);
  }
  // An empty variable counts as unset. One with only blanks is chosen, trimmed to nothing and then
  // measured against the minimum length.
  if (const char* env = std::getenv(_env); env && *env) return check(Trim(env), std::string("$") + _env, false);
  if (_besideDb.empty()) {
    _error = std::string("no file given and $") + _env + " not set";
    return std::nullopt;
  }
  if (auto text = ReadFile(_besideDb)) return check(*text, _besideDb, false);
  std::string value = RandomHex(32);
  // O_EXCL refuses an existing file, so a secret that is there but unreadable, or was just written
  // by another process, is not overwritten. Mode 0600 limits access to the owner.
  int fd = ::open(_besideDb.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    _error = _besideDb + ": cannot be created";
    return std::nullopt;
  }
  std::string line = value + "\n";
  // A short write counts as failure, and fsync puts the secret on disk before anyone uses it.
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    _error = _besideDb + ": cannot be written";
    return std::nullopt;
  }
  return SecretSource{value, _besideDb, true};
}

std::optional<SecretSource> LoadAppKeyFromSettings(const std::string& _file, size_t _minBytes, std::string& _error) {
  auto text = ReadFile(_file);
  if (!text) {
    _error = _file + ": cannot be read";
    return std::nullopt;
  }
  // With exceptions turned off, malformed JSON yields a discarded value, which the next check
  // reports.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    _error = _file + ": not a JSON object";
    return std::nullopt;
  }
  auto key = j.find("m_appKey");
  if (key == j.end() || !key->is_string()) {
    _error = _file + ": no text \"m_appKey\"";
    return std::nullopt;
  }
  std::string value = Trim(key->get<std::string>());
  if (value.size() < _minBytes) {
    _error = _file + ": m_appKey needs at least " + std::to_string(_minBytes) + " characters";
    return std::nullopt;
  }
  return SecretSource{std::move(value), _file + " (m_appKey)", false};
}

}  // namespace gecko::server
