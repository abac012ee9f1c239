/*
 * Runs PreferenceStore in memory and on real SQLite files, checking typed defaults, persistence,
 * damaged files and the sudden death of a writer. File tests work in a temporary folder that
 * removes itself, and a store is closed, or its process killed, before the same path is opened
 * again, so the later store sees what reached the file. In the kill test a forked child keeps
 * writing three keys and acknowledges each write over a pipe; the parent kills it, drains the pipe
 * and compares the reopened store with those acknowledgements. The comparison relies on values
 * that rise from round to round.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {
namespace {

namespace fs = std::filesystem;

// Owns a unique folder for one test. Declared before the stores in a test, it is destroyed after
// them, so the files are closed by the time they are deleted.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "gecko-prefs-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened gives an empty string, which lets the bad-file test also compare a
// path that can never exist.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Only errors count; warnings and information messages do not make this true.
bool HasErrors(const LogCapture& cap) {
    for (const LogEntry& e : cap.Entries()) {
        if (e.level == LogLevel::Error) return true;
    }
    return false;
}

TEST(PreferenceStore, DefaultsAndTypeMismatchGiveTheDefault) {
    PreferenceStore store;
    store.OpenInMemory();
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_EQ(store.GetInt("Money", 7), 7);
    EXPECT_EQ(store.GetFloat("Money"), 0.f);
    EXPECT_EQ(store.GetFloat("Money", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("Money"), "");
    EXPECT_EQ(store.GetString("Money", "none"), "none");
    EXPECT_FALSE(store.HasKey("Money")) << "reading a default must not create the key";

    store.SetInt("Money", 42);
    EXPECT_TRUE(store.HasKey("Money"));
    EXPECT_EQ(store.GetInt("Money", 7), 42);
    // The int 42 widens to 42.f, but the string read below gets its default: a number is not
    // turned into text.
    EXPECT_EQ(store.GetFloat("Money", 2.5f), 42.f) << "a float key read from a whole number";
    EXPECT_EQ(store.GetString("Money", "none"), "none");

    // A later set of another type replaces the entry and its type.
    store.SetString("Money", "rich");
    EXPECT_EQ(store.GetInt("Money", 7), 7);
    EXPECT_EQ(store.GetString("Money"), "rich");
    store.SetFloat("Money", 0.25f);
    EXPECT_EQ(store.GetString("Money", "none"), "none");
    EXPECT_EQ(store.GetFloat("Money"), 0.25f);
}

TEST(PreferenceStore, ValuesAndDeletesPersistAcrossReopen) {
    TempFolder tmp;
    const fs::path file = tmp.path / "nested" / "folder" / "prefs.db";  // folders are created
    // Spliced into SQL text, this key would end the statement and drop the table. Finding it
    // intact after reopening shows that keys are handled as data.
    const std::string trickyKey = "x'); DROP TABLE prefs; --";
    {
        PreferenceStore store;
        LogCapture cap;
        ASSERT_TRUE(store.Open(file));
        EXPECT_FALSE(HasErrors(cap));
        store.SetInt("STAGE_INDEX", 3);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetFloat("VolumeGroupLevel_Music", 0.1f);
        // 1e-45f rounds to the smallest positive float, so a loss of precision in storage would
        // turn it into 0 or another value.
        store.SetFloat("tiny", 1e-45f);
        // The literal is split after \xA7 because a hex escape takes all the hex digits that
        // follow, and the 'a' of "ais" is one.
        store.SetString("LANGUAGE", "Fran\xC3\xA7" "ais \"quoted\"");
        // The explicit length 10 keeps the zero byte and the text behind it; without it the string
        // would end after "nul".
        store.SetString(trickyKey, std::string("nul\0inside", 10));
        store.SetInt("gone", 1);
        // Setting the key twice before deleting it checks that no older value comes back after the
        // reopen.
        store.SetInt("gone", 2);
        store.DeleteKey("gone");
        store.DeleteKey("never-there");
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("STAGE_INDEX"), 3);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetFloat("VolumeGroupLevel_Music"), 0.1f);
    EXPECT_EQ(store.GetFloat("tiny"), 1e-45f);
    EXPECT_EQ(store.GetString("LANGUAGE"), "Fran\xC3\xA7" "ais \"quoted\"");
    EXPECT_EQ(store.GetString(trickyKey), std::string("nul\0inside", 10));
    EXPECT_FALSE(store.HasKey("gone"));

    // State dumps list entries sorted byte-wise, with their types.
    std::vector<PreferenceStore::Entry> all = store.AllEntries();
    std::vector<std::string> keys;
    for (const auto& e : all) keys.push_back(e.key);
    // Byte order puts capitals before small letters, so "VolumeGroupLevel_Music" comes before
    // "max". The indexes used below depend on this order.
    EXPECT_EQ(keys, (std::vector<std::string>{"LANGUAGE", "STAGE_INDEX", "VolumeGroupLevel_Music", "max", "min",
                                              "tiny", trickyKey}));
    EXPECT_EQ(all[1].type, PreferenceStore::Entry::Type::Int);
    EXPECT_EQ(all[1].i, 3);
    EXPECT_EQ(all[2].type, PreferenceStore::Entry::Type::Float);
    EXPECT_EQ(all[0].type, PreferenceStore::Entry::Type::String);

    store.DeleteAll();
    EXPECT_TRUE(store.AllEntries().empty());
    store.SetInt("after", 1);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    // Reopening shows that DeleteAll reached the file as well as the memory, and that a set made
    // after it is kept.
    ASSERT_TRUE(store.Open(file));
    ASSERT_EQ(store.AllEntries().size(), 1u);
    EXPECT_EQ(store.GetInt("after"), 1);
}

// A damaged or unopenable store is reported with its file name, left as it
// is on disk, and the game goes on with a store in memory.
TEST(PreferenceStore, BadFileFallsBackToMemory) {
    TempFolder tmp;
    const fs::path garbage = tmp.path / "garbage.db";
    std::ofstream(garbage, std::ios::binary) << std::string(5000, 'z');

    const fs::path damaged = tmp.path / "damaged.db";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(damaged));
        // The values alone come to 45000 bytes, so the file reaches well past bytes 8192 to 12287,
        // which are overwritten below.
        for (int i = 0; i < 30; ++i) store.SetString("key" + std::to_string(i), std::string(1500, 'v'));
    }
    {
        // Scribble over a page in the middle of the database.
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 2);
        f << std::string(4096, '\xA5');
    }

    const fs::path blocker = tmp.path / "plain-file";
    std::ofstream(blocker) << "x";
    // The parent path runs through a plain file, so neither the folder nor the database can be
    // created.
    const fs::path underFile = blocker / "sub" / "prefs.db";

    for (const fs::path& file : {garbage, damaged, underFile}) {
        SCOPED_TRACE(file.string());
        const std::string before = ReadBytes(file);
        PreferenceStore store;
        LogCapture cap;
        EXPECT_FALSE(store.Open(file));
        EXPECT_TRUE(cap.Contains(LogLevel::Error, file.string()));
        // The reason is read from the call that failed, not from a later one that worked.
        EXPECT_FALSE(cap.Contains("not an error"));
        if (file == damaged) {
            EXPECT_TRUE(cap.Contains(LogLevel::Error, damaged.string() + ": the file is damaged"));
        }
        // An open store with an empty file path is how the fallback to memory shows itself to
        // callers.
        EXPECT_TRUE(store.IsOpen());
        EXPECT_TRUE(store.File().empty());
        store.SetInt("Money", 5);
        EXPECT_EQ(store.GetInt("Money"), 5);
        // Closing comes before the comparison so that a write delayed until close would be noticed
        // too.
        store.Close();
        EXPECT_EQ(ReadBytes(file), before) << "a store we could not read must not be overwritten";
    }
}

// An edited store: values no float or int can hold are skipped by key and
// value (narrowing 1e300 to a float would be undefined), the rest is kept.
TEST(PreferenceStore, OutOfRangeStoredValuesAreSkipped) {
    TempFolder tmp;
    const fs::path file = tmp.path / "prefs.db";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetFloat("MOVEMENT_SPEED", 6.f);
        store.SetInt("Money", 5);
        store.SetInt("kept", 9);
    }
    sqlite3* db = nullptr;
    // Edits the rows through SQLite directly, since the store's setters take int and float and
    // could not produce such values.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // 1099511627776 is 2 to the power 40, far above the largest 32-bit int, 2147483647.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 1e300 WHERE key = 'MOVEMENT_SPEED';"
                               "UPDATE prefs SET value = 1099511627776 WHERE key = 'Money';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    PreferenceStore store;
    LogCapture cap;
    ASSERT_TRUE(store.Open(file));
    // The defaults differ from the values first stored (7 against 6, -1 against 5), so getting
    // them proves that the entry was dropped and not read from somewhere else.
    EXPECT_EQ(store.GetFloat("MOVEMENT_SPEED", 7.f), 7.f);
    EXPECT_EQ(store.GetInt("Money", -1), -1);
    EXPECT_EQ(store.GetInt("kept"), 9);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, file.string() + ": skipping unreadable entry \"MOVEMENT_SPEED\" (type 1, value 1.0e+300)"));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "\"Money\" (type 0, value 1099511627776)"));
}

// Child side of the kill test: counts up from what is stored, acknowledging
// each value on the pipe once its Set has returned.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int ackFd) {
    PreferenceStore store;
    if (!store.Open(file)) ::_exit(2);
    // Continuing from the stored counter keeps values rising across rounds; with nothing stored
    // the default -1 makes the first value 0.
    for (int v = store.GetInt("counter", -1) + 1;; ++v) {
        int ack[2];
        store.SetInt("counter", v);
        // An acknowledgement is a pair of key index and value: 0 for counter, 1 for ratio, 2 for
        // label. It is sent after the Set returns, so a received pair vouches for a finished
        // write.
        ack[0] = 0, ack[1] = v;
        // Two ints are far below the pipe's atomic write size, so a kill cannot leave half a pair
        // for the reader. The exit codes 2 and 3 tell the parent whether opening or acknowledging
        // failed.
        if (::write(ackFd, ack, sizeof ack) != sizeof ack) ::_exit(3);
        store.SetFloat("ratio", static_cast<float>(v) * 0.5f);
        ack[0] = 1, ack[1] = v;
        if (::write(ackFd, ack, sizeof ack) != sizeof ack) ::_exit(3);
        store.SetString("label", "value " + std::to_string(v));
        ack[0] = 2, ack[1] = v;
        if (::write(ackFd, ack, sizeof ack) != sizeof ack) ::_exit(3);
    }
}

TEST(PreferenceStoreDurability, AcknowledgedWritesSurviveSigkill) {
    TempFolder tmp;
    const fs::path file = tmp.path / "prefs.db";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The kill comes after a random number of acknowledged writes (0: maybe
    // while the child is still opening) plus a random delay, so the moments
    // spread over every step of a write whatever the disk's speed.
    std::uniform_int_distribution<int> acksBeforeKill(0, 3);
    std::uniform_int_distribution<int> delayUs(0, 2000);

    constexpr int kRounds = 300;
    // Rounds stop at 300 or after 16 seconds, whichever comes first, so a slow disk shortens the
    // test and does not stall it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(16);
    int acked[3] = {-1, -1, -1};   // highest acknowledged value per key
    int previousCounter = -1;      // what the previous check found
    int kills = 0;
    long long totalAcks = 0;

    for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < deadline; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            WriteUntilKilled(file, fds[1]);
        }
        ::close(fds[1]);
        int ackedThisRound[3] = {-1, -1, -1};
        // Reads one pair and records the highest value for its key. It returns false at end of
        // file or on a short read, which ends both loops that use it.
        auto readAck = [&] {
            int ack[2];
            if (::read(fds[0], ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) return false;
            ackedThisRound[ack[0]] = std::max(ackedThisRound[ack[0]], ack[1]);
            ++totalAcks;
            return true;
        };
        for (int wanted = acksBeforeKill(rng); wanted > 0; --wanted) {
            pollfd p{fds[0], POLLIN, 0};
            // Gives up after five seconds without data, or when the child has closed its end; the
            // status check below then tells whether it had already exited.
            if (::poll(&p, 1, 5000) <= 0 || !readAck()) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // An exit code instead of a signal means that the child could not open the store or write
        // to the pipe, so the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        ++kills;
        // Pairs sent before the kill are still in the pipe and must be counted. The parent has
        // closed its own write end, so with the child dead the read reaches end of file and the
        // loop ends.
        while (readAck()) {
        }
        ::close(fds[0]);

        PreferenceStore store;
        LogCapture cap;
        ASSERT_TRUE(store.Open(file)) << "round " << round;
        ASSERT_FALSE(HasErrors(cap)) << "round " << round;
        // Turns the three keys back into the v they were written from: ratio 8.5 gives 17, and
        // "value 17" without its first six characters gives 17. A missing key counts as -1.
        const int now[3] = {
            store.GetInt("counter", -1),
            store.HasKey("ratio") ? static_cast<int>(store.GetFloat("ratio") * 2.f) : -1,
            store.HasKey("label") ? std::atoi(store.GetString("label").substr(6).c_str()) : -1,
        };
        if (store.HasKey("ratio")) {
            EXPECT_EQ(store.GetFloat("ratio"), static_cast<float>(now[1]) * 0.5f);
        }
        if (store.HasKey("label")) {
            EXPECT_EQ(store.GetString("label"), "value " + std::to_string(now[2]));
        }
        // At most the one write in flight when the kill came goes beyond what was acknowledged.
        ASSERT_LE(now[0], std::max(previousCounter, ackedThisRound[0]) + 1) << "round " << round;
        previousCounter = now[0];
        for (int k = 0; k < 3; ++k) {
            // The highest acknowledged value is carried over all rounds, so a later kill must not
            // undo a write from an earlier one either.
            acked[k] = std::max(acked[k], ackedThisRound[k]);
            ASSERT_GE(now[k], acked[k]) << "lost an acknowledged write of key " << k << " in round " << round;
            // Each value goes to the counter first, then to the other keys.
            ASSERT_LE(now[k], now[0]) << "key " << k << " round " << round;
        }
    }
    // Without this lower bound, a machine that managed just a few rounds would pass having tested
    // very little.
    EXPECT_GE(kills, 100) << "too few kills before the time limit";
    RecordProperty("kills", kills);
    RecordProperty("acknowledged_writes", std::to_string(totalAcks));
}

}  // namespace
}  // namespace gecko
