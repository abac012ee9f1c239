#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gecko {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The engine's debug log: three levels, written through spdlog, with an
// in-memory capture that tests read.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Once per process for the same text: data read again at every scene load reports its faults once.
    static void ErrorOnce(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Lowest level printed to the console (everything is still captured).
    static void SetConsoleLevel(LogLevel level);
};

// While alive, records every log line. Captures nest; each sees all lines
// written during its lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;                  // any level, substring
    bool Contains(LogLevel level, std::string_view text) const;  // given level, substring
    int Count(std::string_view text) const;                      // lines containing text
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view message);
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

}  // namespace gecko
