#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gecko {

// The calendar the prompts count launch days with: today's local date as "YYYY-MM-DD" (so a
// change of locale is no new day), and the checks that stored
// counters and dates can still be trusted.
namespace LaunchCalendar {

std::string Today();
// Tests pin the clock; nullopt gives the system clock back.
void SetTodayForTests(std::optional<std::string> date);

// A real calendar date in the "YYYY-MM-DD" form.
bool IsDate(std::string_view text);

// Why the stored launch record cannot be read, or empty when it can: every counter key holds a
// whole number of at least 0, every flag key 0 or 1, and the date key is empty or a date not
// after today.
std::string UnreadableStoredLaunch(const std::string& dateKey, const std::vector<std::string>& counterKeys,
                                   const std::vector<std::string>& flagKeys, const std::string& today);

}  // namespace LaunchCalendar
}  // namespace gecko
