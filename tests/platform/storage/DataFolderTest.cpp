/*
 * Exercises DataFolder against real folders on disk. The fixture makes a unique temporary folder,
 * sets it as the data root before the test body runs and deletes it afterwards. Failures are
 * checked from two sides: the returned value and the entries that LogCapture recorded. Tests of
 * interrupted saves fork a child that writes to the same path, and the parent waits for that child
 * to end before it inspects the folder. The default root is tested without the fixture, because it
 * depends on environment variables, which that test puts back when it ends.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace gecko {
namespace {

namespace fs = std::filesystem;

// A fresh folder set as the data root of the test's engine.
struct DataFolderTest : ::testing::Test {
    fs::path root;
    Engine engine;
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and not a temporary or a constant.
        std::string pattern = (fs::temp_directory_path() / "gecko-data-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        DataFolder::SetRoot(engine, root);
    }
    void TearDown() override {
        // With an error_code, remove_all reports trouble there and does not throw, so a failed
        // cleanup cannot turn into an exception out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Everything in the folder but the named file (temporaries left behind, say).
    static std::vector<std::string> Others(const fs::path& folder, const std::string& keep) {
        std::vector<std::string> names;
        // The iterator looks at this one level only, and its order is unspecified, so callers
        // check just the number of names. An empty keep matches no file name and therefore lists
        // the whole folder.
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename() != keep) names.push_back(e.path().filename().string());
        }
        return names;
    }
};

TEST_F(DataFolderTest, SaveFileLifecycle) {
    EXPECT_FALSE(DataFolder::FolderExists("upgrades"));
    ASSERT_TRUE(DataFolder::CreateFolder("upgrades"));
    EXPECT_TRUE(DataFolder::CreateFolder("upgrades")) << "an existing folder is fine";
    // The same folder is named by an absolute path here and by a relative one above; both forms
    // must lead to the place below the root.
    EXPECT_TRUE(DataFolder::FolderExists(root / "upgrades"));

    const fs::path save = DataFolder::Root() / "upgrades" / "upgrade.json";
    EXPECT_FALSE(DataFolder::FileExists(save));
    // 5001 bytes go in first, so that the 17-byte text written next would show leftovers if the
    // file were overwritten without being cut to length.
    ASSERT_TRUE(DataFolder::WriteTextAtomic(save, std::string(5000, 'L') + "\n"));
    EXPECT_TRUE(DataFolder::FileExists("upgrades/upgrade.json"));
    EXPECT_FALSE(DataFolder::FileExists("upgrades")) << "a folder is not a file";

    // A shorter replacement leaves nothing of the old text behind.
    ASSERT_TRUE(DataFolder::WriteTextAtomic(save, "{\"m_upgrades\":[]}"));
    EXPECT_EQ(DataFolder::ReadText(save), std::optional<std::string>("{\"m_upgrades\":[]}"));
    // An empty file is a valid result: the optional holds "", which differs from the empty
    // optional a failed read gives.
    ASSERT_TRUE(DataFolder::WriteTextAtomic(save, ""));
    EXPECT_EQ(DataFolder::ReadText(save), std::optional<std::string>(""));
    EXPECT_TRUE(Others(root / "upgrades", "upgrade.json").empty());

    // The capture starts just before the deletes, so the final check covers both of them: deleting
    // a missing file must succeed without logging anything.
    LogCapture cap;
    EXPECT_TRUE(DataFolder::DeleteFile(save));
    EXPECT_FALSE(DataFolder::FileExists(save));
    EXPECT_TRUE(DataFolder::DeleteFile(save)) << "deleting a missing file is not an error";
    EXPECT_TRUE(cap.Entries().empty());
}

TEST_F(DataFolderTest, FailuresNameThePathAndTheReason) {
    const fs::path plain = root / "plain";
    std::ofstream(plain) << "I am a file";
    const fs::path under = plain / "sub";  // fails even for root, unlike a chmod
    fs::create_directory(root / "folder");

    // One row per failing call. The lambdas capture nothing, so they convert to the plain function
    // pointer, and they reduce the differing return types to one bool where false means failure.
    struct Case {
        const char* what;
        bool (*op)(const fs::path&);
        fs::path path;
        // System error text for the expected errno, for example "Is a directory" for EISDIR; it is
        // searched for within the message, so the wording around it may change.
        const char* reason;
    };
    const Case cases[] = {
        {"create under a file", [](const fs::path& p) { return DataFolder::CreateFolder(p); }, under,
         "Not a directory"},
        {"create over a file", [](const fs::path& p) { return DataFolder::CreateFolder(p); }, plain,
         "Not a directory"},
        {"write under a file",
         [](const fs::path& p) { return DataFolder::WriteTextAtomic(p, "text"); }, under / "save.json",
         "Not a directory"},
        {"write into a missing folder",
         [](const fs::path& p) { return DataFolder::WriteTextAtomic(p, "text"); }, root / "missing" / "save.json",
         "No such file or directory"},
        {"write over a folder",
         [](const fs::path& p) { return DataFolder::WriteTextAtomic(p, "text"); }, root / "folder",
         "Is a directory"},
        {"read a missing file", [](const fs::path& p) { return DataFolder::ReadText(p).has_value(); },
         root / "none.json", "No such file or directory"},
        {"read a folder", [](const fs::path& p) { return DataFolder::ReadText(p).has_value(); }, root / "folder",
         "Is a directory"},
        {"delete under a file", [](const fs::path& p) { return DataFolder::DeleteFile(p); }, under / "x",
         "Not a directory"},
        {"delete a folder", [](const fs::path& p) { return DataFolder::DeleteFile(p); }, root / "folder",
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row keeps the count below tied to this one call.
        LogCapture cap;
        EXPECT_FALSE(c.op(c.path));
        // Exactly one entry: a failure must be neither silent nor reported twice. The check is
        // fatal because the next line reads element 0.
        ASSERT_EQ(cap.Entries().size(), 1u);
        const LogEntry e = cap.Entries()[0];
        EXPECT_EQ(e.level, LogLevel::Error);
        EXPECT_NE(e.message.find(c.path.string()), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(c.reason), std::string::npos) << e.message;
    }
    // Two rows aimed at this folder, one writing over it and one deleting it; it must survive
    // both.
    EXPECT_TRUE(fs::is_directory(root / "folder"));
    EXPECT_EQ(Others(root / "folder", "").size(), 0u) << "no temporary may be left behind";
    // This count also shows that writing to missing/save.json did not create the missing folder on
    // the way.
    EXPECT_EQ(Others(root, "").size(), 2u) << "only plain and folder";
}

// The OS refuses the write half-way (file size limit): the old save stays whole.
TEST_F(DataFolderTest, FailedWriteKeepsOldContent) {
    const fs::path save = root / "upgrade.json";
    const std::string old = "{\"m_upgrades\":[1,2,3]}";
    ASSERT_TRUE(DataFolder::WriteTextAtomic(save, old));

    // The file size limit and the ignored signal belong to a process, so they are set in a child
    // and the test process keeps its own settings.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, going past the limit makes write fail with an error and does not
        // kill the process. The 100000-byte text cannot fit in 4096 bytes, so the save breaks off
        // after it has started.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture cap;
        const bool wrote = DataFolder::WriteTextAtomic(save, std::string(100000, 'n'));
        // The child's log lives in its own memory, so the parent learns the outcome from the exit
        // code: 0 only if the write failed and an error named the file.
        const bool reported = cap.Contains(LogLevel::Error, save.string());
        ::_exit(!wrote && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail and say so";
    EXPECT_EQ(DataFolder::ReadText(save), std::optional<std::string>(old));
    EXPECT_TRUE(Others(root, "upgrade.json").empty()) << "the partial temporary must be removed";
}

// Killed mid-save at random moments, the file always holds one whole version.
TEST_F(DataFolderTest, KilledSaveIsNeverTorn) {
    const fs::path save = root / "upgrade.json";
    // The versions differ in both letter and length, so a mixture or a cut copy equals neither:
    // 200000 bytes of 'B' has the length of one version but not its content.
    const std::string a(200000, 'A');
    const std::string b(300000, 'B');
    ASSERT_TRUE(DataFolder::WriteTextAtomic(save, a));
    // The seed appears in the failure trace, so the same sequence of delays can be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 8000);

    for (int round = 0; round < 60; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Starts with b at i = 0, then alternates. The loop has no exit, so the child lasts
            // until the parent's signal.
            for (int i = 0;; ++i) DataFolder::WriteTextAtomic(save, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        // Waiting first guarantees that the writer is gone before the file is read, and it also
        // reaps the child.
        ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
        std::optional<std::string> text = DataFolder::ReadText(save);
        ASSERT_TRUE(text.has_value());
        ASSERT_TRUE(*text == a || *text == b) << "round " << round << ": torn save of " << text->size() << " bytes";
    }
}

// A kill between write and rename leaves ".upgrade.json.tmp-<pid>-<n>"; the
// next start removes it, and only what is surely such a leftover.
TEST_F(DataFolderTest, StaleTemporariesAreRemovedOnFirstUse) {
    // A child that exits at once and is reaped gives a process id that was real but no longer
    // belongs to a running process.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string gone = std::to_string(dead);
    // The parent of the test process serves as a living writer that is not this process.
    const std::string alive = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    // One hour back is meant to lie before this process started, which is what separates a
    // leftover from a fresh file.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Case {
        std::string name;
        bool oldFile;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".upgrade.json.tmp-" + gone + "-0", true, true},
        {".upgrade.json.tmp-" + gone + "-17", true, true},
        {".upgrade.json.tmp-" + gone + "-1", false, false},  // written after this process started
        {".upgrade.json.tmp-" + alive + "-0", true, false},  // its writer may still be renaming it
        {".upgrade.json.tmp-" + self + "-0", true, false},   // this process's own
        {".upgrade.json.tmp-" + gone, true, false},          // not the temporary pattern
        {"upgrade.json.tmp-" + gone + "-0", true, false},
        {".upgrade.json.tmp-" + gone + "-0x", true, false},
        {"upgrade.json", true, false},
    };
    const fs::path folder = root / "upgrades";
    fs::create_directories(folder);
    for (const Case& c : cases) {
        std::ofstream(folder / c.name) << "{}";
        // Stamped explicitly: the file system's coarse clock can date a fresh file a few
        // milliseconds before this process's start.
        fs::last_write_time(folder / c.name, c.oldFile ? old : fs::file_time_type::clock::now());
    }
    // The link's name fits the pattern and its process is gone, yet it must stay. The check below
    // uses is_symlink because that looks at the link itself and not at its target.
    fs::create_symlink(folder / "upgrade.json", folder / (".link.json.tmp-" + gone + "-0"));
    LogCapture cap;
    // The game's first read of the save is what sweeps.
    ASSERT_TRUE(DataFolder::ReadText("upgrades/upgrade.json").has_value());
    // A file should exist exactly when its row does not say removed, hence the negation.
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(folder / c.name), c.removed) << c.name;
    EXPECT_TRUE(fs::is_symlink(folder / (".link.json.tmp-" + gone + "-0")));
    EXPECT_TRUE(cap.Contains(LogLevel::Info, ".upgrade.json.tmp-" + gone + "-17, left by an interrupted save"));
    // The read above has already swept the folder, so a second pass finds nothing; a folder that
    // does not exist gives 0 as well.
    EXPECT_EQ(DataFolder::RemoveStaleTemporaries(folder), 0);
    EXPECT_EQ(DataFolder::RemoveStaleTemporaries(root / "no-such-folder"), 0);
}

TEST(DataFolder, DefaultRootFollowsXdg) {
    // Remembers one variable and restores it on scope exit, even when a check fails. An unset
    // variable stays an empty optional, so it is unset again and not left as an empty string.
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            // Copied into a string because the pointer from getenv may stop being valid once
            // setenv changes the variable.
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() {
            if (saved) ::setenv(name, saved->c_str(), 1);
            else ::unsetenv(name);
        }
    } xdg("XDG_DATA_HOME"), home("HOME");

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(DataFolder::DefaultRoot(), fs::path("/srv/data/GeckoRun"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME counts as if it were not set, so the path is built from HOME, just
    // as in the unset case below.
    EXPECT_EQ(DataFolder::DefaultRoot(), fs::path("/home/player/.local/share/GeckoRun"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder::DefaultRoot(), fs::path("/home/player/.local/share/GeckoRun"));
}

}  // namespace
}  // namespace gecko
