/*
 * Dates are handled as fixed-width text, which lets callers detect a new day by comparing strings.
 * Today supplies that text from the local clock or a pinned value, and UnreadableStoredLaunch
 * checks the stored counters, flags and date against it without changing the store.
 */
#include "engagement/LaunchCalendar.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/storage/PreferenceStore.h"

namespace gecko::LaunchCalendar {

namespace {
std::optional<std::string> g_today;

std::tm LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

std::string Today() {
    // A pinned date is returned as it stands, without a check of its form.
    if (g_today) return *g_today;
    std::tm tm = LocalNow();
    // Large enough for any three int values with their dashes and the terminator.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

void SetTodayForTests(std::optional<std::string> date) { g_today = std::move(date); }

bool IsDate(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    // All eight positions are known to be digits here, so stoi cannot throw.
    const int y = std::stoi(std::string(s.substr(0, 4)));
    const int m = std::stoi(std::string(s.substr(5, 2)));
    const int d = std::stoi(std::string(s.substr(8, 2)));
    if (m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February gets its extra day only in leap years: 2024-02-29 passes, 1900-02-29 fails because
    // 1900 divides by 100 but not by 400.
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string UnreadableStoredLaunch(const std::string& dateKey, const std::vector<std::string>& counterKeys,
                                   const std::vector<std::string>& flagKeys, const std::string& today) {
    const PreferenceStore& store = PreferenceStore::Current();
    // A value of another type reads as the fallback: INT_MIN is never a count.
    for (const std::string& k : counterKeys)
        if (store.HasKey(k) && store.GetInt(k, INT_MIN) < 0) return "\"" + k + "\" is not a count";
    for (const std::string& k : flagKeys)
        if (store.HasKey(k)) {
            const int v = store.GetInt(k, INT_MIN);
            if (v != 0 && v != 1) return "\"" + k + "\" is not a flag";
        }
    if (store.HasKey(dateKey)) {
        const std::string date = store.GetString(dateKey, "\x01");
        // The fallback is a text no stored date would hold, which tells a value of another type
        // from an empty date, and an empty date is allowed.
        if (date == "\x01") return "\"" + dateKey + "\" is not a date";
        if (!date.empty() && !IsDate(date)) return "\"" + dateKey + "\" = \"" + date + "\" is not a date";
        // With year, month and day in this order and zero-padded, text order is date order:
        // "2024-10-01" sorts after "2024-09-30".
        if (date > today) return "\"" + dateKey + "\" = \"" + date + "\" lies in the future";
    }
    return {};
}

}  // namespace gecko::LaunchCalendar
