#pragma once

// Shared by the libFuzzer targets: quiet logging and the round-trip check
// every record reader must pass.

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"

namespace gecko::fuzz {

// Bad input logs a line per fault; printing them would be most of the run time.
inline void QuietLog() {
    Log::SetConsoleLevel(LogLevel::Error);  // creates the logger
    if (auto l = spdlog::get("gecko")) l->set_level(spdlog::level::off);
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// Whatever the input, what was read writes out as JSON that reads back
// without an error and writes out the same again.
template <class T>
T ReadAndRoundTrip(std::string_view text, std::string_view file) {
    T record{};
    ParseRecord(text, record, file);
    const std::string once = WriteRecordText(record);
    T again{};
    if (!ParseRecord(once, again, file)) Fail("written record does not read back", once);
    const std::string twice = WriteRecordText(again);
    if (twice != once) Fail("record changes on a second round trip", once + "\n" + twice);
    return record;
}

// Replacing unsafe values leaves a record the same check finds nothing wrong with.
template <class T>
void KeepSafeValuesOnce(T& record) {
    record.KeepSafeValues();
    std::vector<std::string> again = record.KeepSafeValues();
    if (!again.empty()) Fail("a safe value is replaced again", again.front());
}

}  // namespace gecko::fuzz
