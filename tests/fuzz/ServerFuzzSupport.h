#pragma once
// Shared by the game server's fuzz targets: the input as text, split into fields, and the stop
// on a broken promise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace gecko::fuzz {

inline std::string_view ServerText(const uint8_t* _data, size_t _size) {
  return {reinterpret_cast<const char*>(_data), _size};
}

// The input cut at its first `_count - 1` newlines; missing fields are empty.
inline std::vector<std::string> Fields(std::string_view _text, size_t _count) {
  std::vector<std::string> out;
  while (out.size() + 1 < _count) {
    size_t nl = _text.find('\n');
    if (nl == std::string_view::npos) break;
    out.emplace_back(_text.substr(0, nl));
    _text.remove_prefix(nl + 1);
  }
  out.emplace_back(_text);
  out.resize(_count);
  return out;
}

[[noreturn]] inline void ServerFail(const char* _what, const std::string& _detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", _what, _detail.c_str());
  std::abort();
}

}  // namespace gecko::fuzz
