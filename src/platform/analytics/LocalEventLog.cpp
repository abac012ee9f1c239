/*
 * Appends event lines to a file and keeps its size bounded by moving the full file aside before
 * the write that would cross the limit. Each Append checks the size on disk and opens and closes
 * the file itself, so the only state carried between calls is whether the last write failed.
 */
#include "platform/analytics/LocalEventLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

namespace gecko {

LocalEventLog::LocalEventLog(std::filesystem::path file, uintmax_t maxBytes)
    : m_file(std::move(file)), m_maxBytes(maxBytes) {}

std::filesystem::path LocalEventLog::RotatedFile() const {
    std::filesystem::path rotated = m_file;
    rotated += ".1";
    return rotated;
}

bool LocalEventLog::Append(const std::string& jsonLine) {
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    const uintmax_t size = std::filesystem::is_regular_file(m_file, ec) ? std::filesystem::file_size(m_file, ec) : 0;
    // The 1 counts the newline. With a limit of 1000, a 950-byte file and a 50-byte line make 1001
    // and rotate. An empty file is not rotated, so a line longer than the limit is still written.
    if (!ec && size > 0 && size + jsonLine.size() + 1 > m_maxBytes) {
        std::filesystem::rename(m_file, RotatedFile(), ec);
        if (ec) Log::Warning("Cannot rotate the event log " + m_file.string() + ": " + ec.message());
    }
    std::FILE* f = std::fopen(m_file.c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        const std::string line = jsonLine + "\n";
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        // The close comes first in the condition so that it runs even after a short write. It also
        // flushes buffered bytes, so a full disk may only show up here.
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok && !m_failing) Log::Error("Cannot write the event log " + m_file.string() + ": " + std::strerror(errno));
    m_failing = !ok;
    return ok;
}

void LocalEventLog::Clear() {
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
    std::filesystem::remove(RotatedFile(), ec);
}

}  // namespace gecko
