/*
 * Passes each log line down one path: the level helpers call Write, which first stores it in every
 * live LogCapture and then hands it to a shared spdlog logger on stderr. Captures add themselves
 * to a shared list when built and leave it when destroyed. The list has its own mutex and each
 * capture has another for its entries. The console level filters only the spdlog side.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <string>
#include <set>
#include <mutex>

namespace gecko {
namespace {

// Function-local statics are built on first use, so logging works even from another file's static
// initialiser.
std::mutex& CapturesMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}

// The static runs the setup once; spdlog throws if the name "gecko" is registered a second time.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("gecko");
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::ErrorOnce(std::string_view message) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> seen;
    {
        std::lock_guard lock(mutex);
        // A repeat returns before Write, so a capture created after the first report won't see
        // that text.
        if (!seen.emplace(message).second) return;
    }
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    {
        // Held through the loop so that no capture can finish its destructor while Add runs on it.
        // Lock order is list first, then the capture's own mutex.
        std::lock_guard lock(CapturesMutex());
        for (LogCapture* c : Captures()) c->Add(level, message);
    }
    // Passing the message as an argument keeps braces inside it from being read as format fields.
    Logger().log(ToSpd(level), "{}", message);
}

void Log::SetConsoleLevel(LogLevel level) { Logger().set_level(ToSpd(level)); }

LogCapture::LogCapture() {
    std::lock_guard lock(CapturesMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(CapturesMutex());
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void LogCapture::Add(LogLevel level, std::string_view message) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({level, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

// Takes no lock here because Count locks the same non-recursive mutex. An empty text matches any
// entry.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

}  // namespace gecko
