#pragma once

#include <cstdint>
#include <string>

namespace gecko {

class Engine;

// The golden run's fingerprint of a simulation: every world object's name, activity and exact
// position every ten frames, then the stored progress. Two builds (desktop, browser) that play
// the same inputs the same way give the same value.
class StateHash {
public:
    // After frame `frame` (1-based) has run.
    void AfterFrame(Engine& engine, int frame);
    // The preference store's values, at the end of the run.
    void FoldPreferences();
    uint64_t Value() const { return m_value; }
    std::string Hex() const;

private:
    void Bytes(const void* p, size_t n);
    void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
    void Int(long long v) { Bytes(&v, sizeof v); }
    void Float(float f);

    uint64_t m_value = 1469598103934665603ull;  // FNV-1a
};

}  // namespace gecko
