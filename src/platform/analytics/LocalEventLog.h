#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace gecko {

// The default sink: events appended as JSON lines to one file. When a line would take the file
// past its size limit, the file becomes "<name>.1" (replacing an older one) and a new file
// starts, so the log never holds more than about twice the limit.
class LocalEventLog {
public:
    static constexpr uintmax_t kDefaultMaxBytes = 1u << 20;

    explicit LocalEventLog(std::filesystem::path file, uintmax_t maxBytes = kDefaultMaxBytes);

    // False (logged once per failure streak) when the line cannot be written.
    bool Append(const std::string& jsonLine);
    // Removes the file and its rotated copy.
    void Clear();

    const std::filesystem::path& File() const { return m_file; }
    std::filesystem::path RotatedFile() const;

private:
    std::filesystem::path m_file;
    uintmax_t m_maxBytes;
    bool m_failing = false;
};

}  // namespace gecko
