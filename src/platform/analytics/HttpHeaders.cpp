/*
 * Reads the delay from a Retry-After line, its name in any letter case; a value not starting with
 * a digit returns false and leaves seconds untouched.
 */
#include <cctype>

#include "platform/analytics/HttpTransfer.h"

namespace gecko {

bool ReadRetryAfter(const char* line, size_t n, int& seconds) {
    static const char kName[] = "retry-after:";
    constexpr size_t kLen = sizeof kName - 1;
    if (n <= kLen) return false;
    for (size_t i = 0; i < kLen; ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))) != kName[i]) return false;
    // The bound in the digit loop prevents overflow: "1234567" gives 123456.
    int value = 0;
    size_t i = kLen;
    while (i < n && line[i] == ' ') ++i;
    const size_t first = i;
    while (i < n && line[i] >= '0' && line[i] <= '9' && value < 100000) value = value * 10 + (line[i++] - '0');
    if (i == first) return false;
    seconds = value;
    return true;
}

}  // namespace gecko
