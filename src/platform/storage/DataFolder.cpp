/*
 * Resolves relative paths against one data folder and reads, replaces and deletes files there
 * through POSIX calls. The public operations turn their argument into a full path with Full, which
 * asks Root, and Root takes the folder stored in the current engine. WriteTextAtomic fills a
 * temporary, syncs and closes it, renames it over the target and then syncs the folder; that order
 * is what keeps the old content intact until the new is complete. Reads and writes first pass
 * through SweepOnce, which removes temporaries of dead processes. TemporaryOwner parses the names
 * WriteTextAtomic builds, so the two must change together.
 */
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gecko {
namespace {

std::string OsReason(int err) { return std::strerror(err); }

// Taken before main: temporaries written later may belong to this run.
const std::filesystem::file_time_type kProcessStart = std::filesystem::file_time_type::clock::now();

// ".<name>.tmp-<pid>-<n>": the pid, else -1.
long TemporaryOwner(const std::string& name) {
    // The last marker counts, so a target whose own name contains ".tmp-" still parses. For
    // ".save.tmp-412-7" mark is 5, rest is "412-7", dash is 3 and the result is 412.
    const size_t mark = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return -1;
    const std::string rest = name.substr(mark + 5);
    const size_t dash = rest.find('-');
    // At most nine digits are accepted for the pid, so std::stol cannot overflow and the value
    // fits a 32-bit pid_t.
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 9) return -1;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return -1;
    return std::stol(rest.substr(0, dash));
}

// Signal 0 delivers nothing and only tests for existence. EPERM means the process exists under
// another user, so ESRCH alone counts as gone. Zero and negative values are refused first because
// kill would take them as process groups.
bool ProcessIsGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Sweeps each folder once per process, on its first use.
void SweepOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> swept;
    {
        // The lock covers only the set, not the disk work. Another thread may therefore go on in
        // the same folder while the sweep still runs, which is harmless because the sweep skips
        // this process's own temporaries.
        std::lock_guard lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    DataFolder::RemoveStaleTemporaries(folder);
}

void Fail(const char* what, const std::filesystem::path& path, const std::string& reason) {
    Log::Error(std::string("DataFolder: cannot ") + what + " " + path.string() + ": " + reason);
}

// Writes all of text, riding out short writes and signals.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted before any byte was taken: p and left are unchanged, so the same range
            // is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename inside the folder durable.
bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    // close may overwrite errno, and the caller logs the reason fsync gave.
    int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

}  // namespace

std::filesystem::path DataFolder::DefaultRoot() {
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "GeckoRun";
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // home now borrows from the C library's own record, so it must be turned into a path
        // before getpwuid is called again.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "GeckoRun";
    Log::Warning("DataFolder: no home folder; saving under ./GeckoRun");
    return std::filesystem::path("GeckoRun");
}

namespace {

// Paths under the root are built from it: a relative root would be taken relative twice.
std::filesystem::path Anchored(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(root, ec);
    if (ec) {
        Log::Warning("DataFolder: cannot resolve " + root.string() + ": " + ec.message());
        return root.lexically_normal();
    }
    // Normalising is purely textual: "." and ".." are folded without looking at the disk, and
    // links are not resolved.
    return full.lexically_normal();
}

}  // namespace

// Without an engine nothing is remembered, so a relative default follows the working folder from
// call to call.
std::filesystem::path DataFolder::Root() { return Engine::HasCurrent() ? Root(Engine::Current()) : Anchored(DefaultRoot()); }

std::filesystem::path DataFolder::Root(Engine& engine) {
    // The default is anchored once per engine, against the working folder of its first use.
    if (engine.DataRoot().empty()) engine.SetDataRoot(Anchored(DefaultRoot()).string());
    return engine.DataRoot();
}

void DataFolder::SetRoot(Engine& engine, const std::filesystem::path& root) {
    // An empty string marks the root as unset; the next Root(engine) then anchors the default
    // again.
    engine.SetDataRoot(root.empty() ? std::string() : Anchored(root).string());
}

std::filesystem::path DataFolder::Full(const std::filesystem::path& path) {
    return path.is_absolute() ? path : Root() / path;
}

bool DataFolder::FolderExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(Full(path), ec);
}

bool DataFolder::FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(Full(path), ec);
}

bool DataFolder::CreateFolder(const std::filesystem::path& path) {
    const std::filesystem::path full = Full(path);
    std::error_code ec;
    std::filesystem::create_directories(full, ec);
    if (ec) {
        Fail("create folder", full, ec.message());
        return false;
    }
    // A missing error is not taken as proof, since the path may already exist as something other
    // than a folder. ec holds no reason in that case, so EEXIST supplies one.
    if (!std::filesystem::is_directory(full, ec)) {
        Fail("create folder", full, OsReason(EEXIST));
        return false;
    }
    return true;
}

std::optional<std::string> DataFolder::ReadText(const std::filesystem::path& path) {
    const std::filesystem::path full = Full(path);
    SweepOnce(full.parent_path());
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    // An absent file is logged as an error too; a caller that expects absence can ask FileExists
    // first.
    if (fd < 0) {
        Fail("read", full, OsReason(errno));
        return std::nullopt;
    }
    std::string text;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            Fail("read", full, OsReason(err));
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

bool DataFolder::WriteTextAtomic(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path full = Full(path);
    // An empty path ends up here as well: Full turns it into the root with a trailing slash, which
    // has no file name.
    if (!full.has_filename()) {
        Fail("write", full, OsReason(EISDIR));
        return false;
    }
    std::filesystem::path folder = full.parent_path();
    if (folder.empty()) folder = ".";
    SweepOnce(folder);

    // The temporary sits next to the target so the rename stays on one file system.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // For target "save.json", pid 412 and counter 0 this gives ".save.json.tmp-412-0". The
        // shared counter keeps threads apart, and O_EXCL refuses a leftover from an earlier
        // process with the same pid, so the next number is tried. Other errors would only repeat
        // and end the loop.
        temp = folder / ("." + full.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Fail("write", full, OsReason(errno));
        return false;
    }

    // Used only while the target is still untouched. The error is passed by value because close
    // and unlink may change errno.
    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Fail("write", full, OsReason(err));
        return false;
    };
    if (!WriteAll(fd, text)) return abandon(errno);
    // The data must reach the disk before the rename does, or a power cut could leave the new name
    // on incomplete content.
    if (::fsync(fd) != 0) return abandon(errno);
    int closed = ::close(fd);
    // Cleared before the result is checked, so abandon does not close a number that another thread
    // may have been given since.
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (::rename(temp.c_str(), full.c_str()) != 0) return abandon(errno);
    // The temporary no longer exists here, so abandon does not apply. Unlike the earlier failures,
    // this false comes with the new content already visible.
    if (!SyncFolder(folder)) {
        // The new content is in place but may not survive a power cut.
        Fail("make durable", full, OsReason(errno));
        return false;
    }
    return true;
}

bool DataFolder::DeleteFile(const std::filesystem::path& path) {
    const std::filesystem::path full = Full(path);
    if (::unlink(full.c_str()) == 0 || errno == ENOENT) return true;
    Fail("delete", full, OsReason(errno));
    return false;
}

int DataFolder::RemoveStaleTemporaries(const std::filesystem::path& folder) {
    const std::filesystem::path full = Full(folder);
    std::error_code ec;
    int removed = 0;
    std::filesystem::directory_iterator it(full, ec), end;
    // A folder that cannot be opened gives 0, and an error midway ends the walk with the count so
    // far.
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path p = it->path();
        const long owner = TemporaryOwner(p.filename().string());
        // Temporaries with our own pid may be in use by another thread at this moment.
        if (owner < 0 || owner == static_cast<long>(::getpid())) continue;
        std::error_code fileEc;
        // symlink_status: a link named like a temporary is not ours to follow.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(p, fileEc))) continue;
        const auto written = std::filesystem::last_write_time(p, fileEc);
        // Each test can only spare the file: an unreadable time, a write since this process
        // started, or an owner that still exists.
        if (fileEc || written >= kProcessStart || !ProcessIsGone(owner)) continue;
        if (::unlink(p.c_str()) == 0) {
            ++removed;
            Log::Info("DataFolder: removed " + p.string() + ", left by an interrupted save");
        } else {
            Fail("remove stale", p, OsReason(errno));
        }
    }
    return removed;
}

}  // namespace gecko
