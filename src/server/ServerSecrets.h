#pragma once
// Where the app key and the signing secret come from: a file, else the environment, else a
// file generated beside the database on first start. Their values are never printed.
#include <optional>
#include <string>

namespace gecko::server {

struct SecretSource {
  std::string value;
  std::string origin;  // the file path or the variable name, for the start-up lines
  bool generated = false;
};

// `_file` when given; else the variable `_env`; else `_besideDb` (read, or created with a new
// random value and mode 0600). None, with `_error` naming the file, when nothing usable is found.
std::optional<SecretSource> LoadSecret(const std::string& _file, const char* _env, const std::string& _besideDb,
                                       size_t _minBytes, std::string& _error);

// The app key a game settings file holds in its "m_appKey" (data/Config/LeaderboardSettings.json),
// so a local server takes the key the game already sends. None, with `_error` naming the file,
// when it cannot be read, is not JSON, has no such text or a shorter one.
std::optional<SecretSource> LoadAppKeyFromSettings(const std::string& _file, size_t _minBytes, std::string& _error);

// Without the blanks and line ends around it.
std::string Trim(const std::string& _s);

}  // namespace gecko::server
