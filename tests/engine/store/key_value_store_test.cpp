/*
 * Exercises the SQLite-backed key/value store: what it saves, what it hands back, and how it
 * behaves when its file is damaged, unreadable, locked, foreign or unable to grow. The usual path
 * is to fill a store, cause a fault, check what the running store still returns, lift the fault,
 * then open a second store on the same path to see what reached disk. Faults come from raw SQLite
 * connections, file permissions, resource limits and small private mounts. Those that would change
 * the test program itself run in a forked child. A log capture has to exist before the store it
 * watches, because messages logged while opening are checked too.
 */
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogLevel;

// Reads in binary so that the bytes compare exactly. A path that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the old content. The stream is a temporary, so it is flushed and closed by the end of
// the statement and a caller may open the file straight away. The folder must exist already.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// "k<i>", built without the `"k" + std::string` form g++ 12 flags with a bogus -Wrestrict.
std::string KeyOf(const char* prefix, int i) {
    // KeyOf("k", 12) gives "k12".
    std::string key = prefix;
    key += std::to_string(i);
    return key;
}

/// Files next to `path` whose names start with its name followed by ".corrupt-".
std::vector<fs::path> AsideCopies(const fs::path& path) {
    // The iterator throws if the folder is missing, so call this only once the folder that holds
    // `path` exists.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Names with "-wal" or "-shm" are SQLite's companion files; leaving them out
        // lets one damaged database count as one copy.
        if (name.rfind(path.filename().string() + ".corrupt-", 0) == 0 &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Gives each test an empty temporary folder and turns console logging off while it runs, since
// many of these tests provoke warnings and errors on purpose. Messages are checked through a
// LogCapture instead.
class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsoleEnabled(false); }
    void TearDown() override { engine::Log::SetConsoleEnabled(true); }

    // Must stay declared before `file_`, whose initialiser calls dir_.path(); members are built in
    // declaration order.
    testing_support::TempDir dir_;
    // A nested folder that does not exist yet: the store creates it.
    fs::path file_ = dir_.path() / "player" / "data" / "prefs.sqlite3";
};

// The same check runs twice: on the store that wrote the values, and on a new store opened after
// the first has gone. The first pass covers the running store, the second what the file holds.
TEST_F(KeyValueStoreTest, ValuesOfEachTypeRoundTripAndSurviveReopening) {
    // Both ends of the int range and the values around zero. The default passed when reading is
    // 42, which is not in this list, so a lost key cannot pass for a stored one.
    const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
    // Negative zero, infinity and NaN are the floats most easily lost if a value goes through text
    // or is normalised on the way.
    const std::vector<float> floats = {0.f,
                                       -0.f,
                                       1.5f,
                                       -3.25e-8f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    // The string with a NUL inside needs its length, 10 (3 + 1 + 6), because a plain literal would
    // be cut after "nul". The last entry must come back as text, which shows that values are not
    // run as SQL.
    const std::vector<std::string> strings = {"",
                                              "plain",
                                              "h\xc3\xa9llo \xe2\x9c\x93",
                                              std::string("nul\0inside", 10),
                                              std::string(100000, 'x'),
                                              "'; DROP TABLE kv; --"};
    // Takes the store as const, so reading back has to work without write access to the object.
    const auto check = [&](const KeyValueStore& store) {
        for (std::size_t i = 0; i < ints.size(); ++i)
            EXPECT_EQ(store.GetInt(KeyOf("i", static_cast<int>(i)), 42), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i) {
            const float got = store.GetFloat(KeyOf("f", static_cast<int>(i)), 42.f);
            // NaN compares unequal to itself, so it needs its own test.
            if (std::isnan(floats[i])) {
                EXPECT_TRUE(std::isnan(got)) << i;
            } else {
                EXPECT_EQ(got, floats[i]) << i;
                // -0.f == 0.f is true, so equality alone would not notice a lost sign.
                EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
            }
        }
        for (std::size_t i = 0; i < strings.size(); ++i) {
            // The default is "default" so that the stored empty string can be told from a missing
            // key.
            EXPECT_EQ(store.GetString(KeyOf("s", static_cast<int>(i)), "default"), strings[i]) << i;
        }
    };
    {
        KeyValueStore store(file_);
        for (std::size_t i = 0; i < ints.size(); ++i)
            store.SetInt(KeyOf("i", static_cast<int>(i)), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            store.SetFloat(KeyOf("f", static_cast<int>(i)), floats[i]);
        for (std::size_t i = 0; i < strings.size(); ++i)
            store.SetString(KeyOf("s", static_cast<int>(i)), strings[i]);
        check(store);
        EXPECT_TRUE(store.persistent());
    }
    // The writing store was destroyed at the end of the block above, so these values can come only
    // from the file.
    check(KeyValueStore(file_));
}

// A type mismatch counts as "no such value": 7 is not widened to 7.0, 2.5 is not rounded, and the
// text "12" is not parsed. The defaults differ from the stored values, so a conversion would show.
TEST_F(KeyValueStoreTest, ReadingAKeyStoredWithAnotherTypeReturnsTheDefault) {
    KeyValueStore store(file_);
    store.SetInt("int", 7);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "12");
    EXPECT_EQ(store.GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(store.GetString("int", "def"), "def");
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetString("float", "def"), "def");
    EXPECT_EQ(store.GetInt("string", -1), -1);
    EXPECT_EQ(store.GetFloat("string", -1.f), -1.f);
    EXPECT_EQ(store.GetInt("absent", 5), 5);

    // A write of another type replaces the value and its type.
    store.SetString("int", "now text");
    // The old number must not linger under the key once text has replaced it.
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(KeyValueStoreTest, HasKeyDeleteKeyAndDeleteAllPersist) {
    {
        KeyValueStore store(file_);
        store.SetInt("a", 1);
        store.SetFloat("b", 2.f);
        // An empty string is still a value, so HasKey() must be true for it.
        store.SetString("c", "");
        EXPECT_TRUE(store.HasKey("a") && store.HasKey("b") && store.HasKey("c"));
        EXPECT_FALSE(store.HasKey("d"));
        store.DeleteKey("a");
        // Deleting an absent key must do nothing, and must leave the other keys alone.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", 9), 9);
    }
    {
        // Reopening shows that the deletion reached the file, as did the keys that were kept. The
        // next block does the same for DeleteAll().
        KeyValueStore store(file_);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("b") && store.HasKey("c"));
        store.DeleteAll();
    }
    KeyValueStore store(file_);
    EXPECT_FALSE(store.HasKey("b") || store.HasKey("c"));
}

// The child writes keys without end and reports each index through a pipe once the setter has
// returned; the parent kills it with SIGKILL, which leaves no chance to flush or close. A reported
// index is therefore a write the store had promised to keep, and the parent looks for each of
// them.
TEST_F(KeyValueStoreTest, EveryWriteThatReturnedSurvivesAKilledProcess) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child closes the read end it does not use and opens its own store after the fork,
        // because an SQLite connection must not be carried across one.
        close(pipeFds[0]);
        KeyValueStore store(file_);
        // Writes until killed; each index is reported only after its setter returned.
        for (int i = 0;; ++i) {
            const std::string key = KeyOf("k", i);
            // Rotates through the three value types by index: 3 is an int (21), 4 a float (4.5)
            // and 5 the string "value 5". The parent works out the same values from the index
            // alone.
            switch (i % 3) {
                case 0:
                    store.SetInt(key, i * 7);
                    break;
                case 1:
                    store.SetFloat(key, static_cast<float>(i) + 0.5f);
                    break;
                default:
                    store.SetString(key, KeyOf("value ", i));
                    break;
            }
            // An int is far below the size up to which pipe writes are atomic, so the parent reads
            // whole indices. Should the write fail, the child leaves with code 1, which the signal
            // check in the parent then reports.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // Without this the parent would hold a write end itself, and the read loop below would wait
    // for ever after the child's death instead of seeing end of file.
    close(pipeFds[1]);
    int reported = -1;
    int index = 0;
    bool killed = false;
    while (read(pipeFds[0], &index, sizeof index) == sizeof index) {
        // The loop goes on after the kill to drain indices already in the pipe; these were
        // acknowledged too, so they belong to the promise. `killed` keeps the signal from being
        // sent again.
        reported = index;
        // Killed in the middle of the burst, with writes in flight.
        if (reported >= 300 && !killed) killed = kill(child, SIGKILL) == 0;
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died from the signal and did not end by itself, as the test would then
    // prove nothing about a sudden death.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended otherwise: " << status;
    ASSERT_GE(reported, 300);

    // Opens what the dead process left, with no orderly close behind it.
    const KeyValueStore store(file_);
    // Stops at the last reported index. The child may have stored one more key before it could
    // report it, so keys beyond that are left unchecked.
    for (int i = 0; i <= reported; ++i) {
        const std::string key = KeyOf("k", i);
        switch (i % 3) {
            case 0:
                ASSERT_EQ(store.GetInt(key, -1), i * 7) << key;
                break;
            case 1:
                ASSERT_EQ(store.GetFloat(key, -1.f), static_cast<float>(i) + 0.5f) << key;
                break;
            default:
                ASSERT_EQ(store.GetString(key), KeyOf("value ", i)) << key;
                break;
        }
    }
}

// One way to spoil a store file. `damage` is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct DamageCase {
    const char* name;
    /// Leaves something SQLite reports as damaged or not a database at `file` (the store's
    /// directory already exists).
    void (*damage)(const fs::path& file);
};

const DamageCase kDamageCases[] = {
    {"garbage bytes",
     [](const fs::path& file) {
         // Appended in place: g++ 12 at -O2 -g misreads `std::string(n, c) + "..."` as an
         // out-of-bounds copy (-Warray-bounds).
         std::string bytes(5000, '\x5a');
         // Makes 5014 bytes that do not begin with SQLite's file header, so the file is not
         // recognised as a database at all.
         bytes.append("not a database");
         WriteBytes(file, bytes);
     }},
    {"damaged page",
     [](const fs::path& file) {
         {
             // The inner block closes this store before the bytes are read, so the raw edit is not
             // made under an open connection. 2000 values of 50 bytes give about 100,000 bytes,
             // spread over many pages.
             KeyValueStore store(file);
             for (int i = 0; i < 2000; ++i)
                 store.SetString(KeyOf("key", i), std::string(50, 'v'));
         }
         std::string bytes = ReadBytes(file);
         // The edit covers bytes 8192 to 8491, so the file must reach past them. Pages 1 and 2
         // stay intact: the header is still valid and the damage lies deeper in.
         ASSERT_GT(bytes.size(), 20000u);
         // Wipe the b-tree header of page 3 onwards (4096-byte pages).
         for (std::size_t i = 2 * 4096; i < 2 * 4096 + 300; ++i)
             bytes[i] = '\xff';
         WriteBytes(file, bytes);
     }},
};

TEST_F(KeyValueStoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that the copy moved aside in one is not counted in the next.
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        c.damage(file);
        // A failed ASSERT inside `damage` leaves only that function, so the caller has to ask
        // whether it happened.
        if (::testing::Test::HasFatalFailure()) return;
        // Read after the damage and before the store opens the file: the copy set aside must match
        // these bytes exactly.
        const std::string original = ReadBytes(file);

        engine::LogCapture log;
        {
            KeyValueStore store(file);
            // A damaged file does not push the store into memory; it starts again on disk at the
            // same path.
            EXPECT_TRUE(store.persistent());
            store.SetInt("fresh", 3);
            EXPECT_EQ(store.GetInt("fresh"), 3);
        }
        const std::vector<fs::path> aside = AsideCopies(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file was changed";
        // The warnings must name both the original path and the new one, so the player can find
        // the old data. Since the store recovers, no error is logged.
        EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string()));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(KeyValueStore(file).GetInt("fresh"), 3);
    }
}

/// Takes away, for the calling thread, root's power to read and write any file, so that file
/// permissions bind in a test run as root; gives it back when it goes.
class FilePermissionsBind {
  public:
    // A process that is not root is taken to be bound by permissions already, so nothing is
    // changed. For root, two capabilities are cleared from the effective set; if either system
    // call fails, binding() stays false and the test can be skipped.
    FilePermissionsBind() {
        if (geteuid() != 0) {
            binding_ = true;
            return;
        }
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the capability interface passes 64 bits as two 32-bit records, hence the
        // array of two. Both bits cleared here are in the first. The permitted set is left as it
        // is, which is what lets the destructor raise them again.
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        binding_ = dropped_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    // Restores only what the constructor really lowered. When it was not root, or a call failed,
    // there is nothing to put back.
    ~FilePermissionsBind() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities when it went, while the first object still relied on
    // their being lowered.
    FilePermissionsBind(const FilePermissionsBind&) = delete;
    FilePermissionsBind& operator=(const FilePermissionsBind&) = delete;
    bool binding() const { return binding_; }

  private:
    // Process id 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    // Whether permissions bind now, for whatever reason. `dropped_` says whether this object made
    // it so: for an ordinary user the first is true and the second false.
    bool binding_ = false;
    bool dropped_ = false;
};

/// Files larger than `bytes` cannot grow any more in this process (as on a nearly full disk).
void LimitFileSize(rlim_t bytes) {
    // By default this signal ends the process. Ignored, the oversized write fails with an error
    // instead, which is what the store has to cope with.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // Fetches the present limits first so that the hard limit is passed back unchanged; lowering
    // it could not be undone without privileges.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Raises the soft limit back to the hard one, which an ordinary process may do. SIGXFSZ stays
// ignored.
void UnlimitFileSize() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

/// Mounts a small private tmpfs on `dir` for this process only (a mount namespace of its own, in a
/// user namespace when not root); "" on success, else why it cannot be done here.
std::string MountTinyFileSystem(const fs::path& dir, const char* size) {
    // Root can usually have a mount namespace directly. Otherwise a user namespace is made along
    // with it, in which the process holds the rights needed to mount.
    if (unshare(CLONE_NEWNS) != 0) {
        // The ids must be read before the call: in the new user namespace they have no mapping yet
        // and would read as the overflow id.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return "no mount namespace (needs root or user namespaces)";
        // The kernel lets an unprivileged process write gid_map only after setgroups has been
        // denied, so this comes first. The maps then make the caller root inside: for user 1000
        // the line is "0 1000 1", a range of one id.
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Mounts are often shared between namespaces. Making the whole tree private keeps the tmpfs
    // below from showing up outside this process.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "cannot make the mounts private";
    const std::string options = std::string("size=") + size;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return "cannot mount a tmpfs";
    return "";
}

/// Fills the file system holding `dir` with the file "filler".
void FillFileSystem(const fs::path& dir) {
    // The file is left in place, since it is what takes up the space. Removing "filler" ends the
    // fault.
    const fs::path filler = dir / "filler";
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    const std::string block(4096, 'f');
    // Flushing after each block brings out the "no space" error at that block instead of leaving
    // it in the buffer. The loop ends at the first write or flush that fails, or at once if the
    // file could not be opened.
    while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
}

/// Runs `scenario` in a child process (for faults that must not touch the test program itself:
/// file size limits, mounts); its failed expectations fail the test.
#define RUN_IN_CHILD(scenario)                                 \
    EXPECT_EXIT(                                               \
        {                                                      \
            scenario;                                          \
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0); \
        },                                                     \
        ::testing::ExitedWithCode(0), "")

/// Whether a tiny file system can be mounted here (tried in a child: mounts are per process).
std::string TinyFileSystemUnavailable(const fs::path& dir) {
    // The pipe carries the reason back from the child. If the mount works the child writes
    // nothing, so the parent reads end of file and returns an empty string, meaning "available".
    // The mount itself goes away with the child's namespace.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string why = MountTinyFileSystem(dir, "64k");
        if (!why.empty() && write(fds[1], why.data(), why.size()) < 0) _exit(2);
        _exit(0);
    }
    // Needed for the read loop to end: while the parent held a write end, no end of file would
    // come.
    close(fds[1]);
    char buffer[256];
    std::string why;
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return why;
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeReadIsLeftAsItIsAndTheRunGoesOnInMemory) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    {
        KeyValueStore first(file);
        first.SetInt("CurrentLevel", 7);
    }
    // Taken while the file can still be read, before its permissions go.
    const std::string before = ReadBytes(file);
    // Has to outlive the rest of the test, or root would read the file in spite of its mode.
    const FilePermissionsBind permissions;
    if (!permissions.binding()) GTEST_SKIP() << "cannot make file permissions bind here";
    fs::permissions(file, fs::perms::none);
    {
        engine::LogCapture log;
        KeyValueStore store(file, std::chrono::milliseconds(0));
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "left as it is"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not saved"));
        store.SetInt("CurrentLevel", 8);
        EXPECT_EQ(store.GetInt("CurrentLevel"), 8);
        // Nothing was read, so the run's values must never replace the file's: no retry either.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        // The file is accessible again at this point, yet the end of a frame must not write the
        // run's 8 over a saved 7 that the store has never seen.
        store.EndFrame();
        EXPECT_FALSE(store.RetrySaving());
    }
    EXPECT_TRUE(AsideCopies(file).empty());
    EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
    EXPECT_EQ(KeyValueStore(file).GetInt("CurrentLevel"), 7) << "the saved progress is still there";
}

// Here the store can read the old values but cannot open the file for writing. It has to serve
// what it read, keep new values for the run, log one error, and write the values out at the end of
// the first frame after the obstacle has gone.
TEST_F(KeyValueStoreTest, AFileThatCanBeReadButNotWrittenIsReadAndSavedOnceItCanBe) {
    struct Case {
        const char* name;
        bool inChild;  ///< The fault is a process-wide limit: run in a child.
        /// Keeps the file from being opened for writing; "" or why this cannot be done here.
        std::function<std::string(const fs::path& file)> block;
        // Undoes `block`, after which the next EndFrame() must be able to save.
        std::function<void(const fs::path& file)> unblock;
        int level;  ///< The current level the store must read.
    };
    // These two live outside the table because `block` sets them and `unblock` clears them; the
    // lambdas share them by reference.
    sqlite3* holder = nullptr;
    std::unique_ptr<FilePermissionsBind> permissions;
    // Opens a rival connection, runs `before`, then locks the database. The locking mode has to be
    // set before the lock is taken, and `before` commits by itself because no transaction is open
    // yet.
    const auto holdExclusively = [&holder](const fs::path& file, const char* before) {
        if (sqlite3_open(file.c_str(), &holder) != SQLITE_OK) return std::string("cannot open");
        sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_exec(holder, before, nullptr, nullptr, nullptr);
        // "WHERE 0" matches no row, so the data stay as they are while the connection begins a
        // write. The transaction is left open on purpose and holds the lock until `release`.
        return sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM kv WHERE 0;", nullptr, nullptr, nullptr) ==
                       SQLITE_OK
                   ? std::string()
                   : std::string("cannot take the lock");
    };
    const auto release = [&holder](const fs::path&) {
        // Closing the connection rolls back the open transaction and frees the lock. An update
        // made through `before` was committed earlier, so it survives.
        sqlite3_close(holder);
        holder = nullptr;
    };
    const Case cases[] = {
        {"read-only folder", false,
         [&permissions](const fs::path& file) -> std::string {
             // The capabilities go first, as otherwise root could write to the folder regardless
             // of its mode.
             permissions = std::make_unique<FilePermissionsBind>();
             if (!permissions->binding()) return "cannot make file permissions bind here";
             // Read and enter, but not write: the file can be reached, while SQLite cannot create
             // its companion files next to it.
             fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
             return "";
         },
         [&permissions](const fs::path& file) {
             // Gives the folder its rights back before the store tries again; the temporary folder
             // can then be cleaned up too.
             fs::permissions(file.parent_path(), fs::perms::owner_all);
             permissions.reset();
         },
         7},
        // Too small even for SQLite's shared-memory file: opening for writing fails with an I/O error.
        {"a disk that cannot grow at the start", true,
         [](const fs::path&) {
             LimitFileSize(1000);
             return std::string();
         },
         [](const fs::path&) { UnlimitFileSize(); }, 7},
        {"locked exclusively by another process", false,
         [&](const fs::path& file) { return holdExclusively(file, ""); }, release, 7},
        {"locked exclusively by another process that saved since", false,
         [&](const fs::path& file) {
             // The other connection moves the level from 7 to 9 before locking, so this case
             // expects 9: the store must see the latest committed value.
             return holdExclusively(file, "UPDATE kv SET value = 9 WHERE key = 'CurrentLevel'");
         },
         release, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        {
            KeyValueStore first(file);
            first.SetInt("CurrentLevel", 7);
            first.SetString("SelectedSkin", "gem");
        }
        // Held in a lambda so that the same steps can run in this process or in a child, as the
        // case asks.
        const auto scenario = [&] {
            const std::string why = c.block(file);
            if (!why.empty()) {
                std::cout << "[  SKIPPED ] " << c.name << ": " << why << "\n";
                return;
            }
            engine::LogCapture log;
            KeyValueStore store(file, std::chrono::milliseconds(0));
            EXPECT_EQ(store.GetInt("CurrentLevel"), c.level) << "the saved progress was read";
            EXPECT_EQ(store.GetString("SelectedSkin"), "gem");
            EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
            EXPECT_TRUE(log.Contains(LogLevel::Error, "was read"));
            EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be saved"));
            // progressSaved() is read after a BeginFrame() both here and after the fault is
            // lifted; keep that order when adding checks.
            store.BeginFrame();
            EXPECT_FALSE(store.progressSaved()) << "the game is told";
            store.SetInt("CurrentLevel", 10);
            // The frame ends with the file still blocked. The value must stay readable and no
            // second error may be logged.
            store.EndFrame();
            EXPECT_EQ(store.GetInt("CurrentLevel"), 10);
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the player is told once";

            c.unblock(file);
            // The end of the frame is where the store tries again; the next BeginFrame() then
            // shows the game the outcome.
            store.EndFrame();
            store.BeginFrame();
            EXPECT_TRUE(store.progressSaved()) << "the file was opened once it could be";
            EXPECT_TRUE(store.saved());
            EXPECT_TRUE(log.Contains(LogLevel::Info, "saved again"));
        };
        if (c.inChild) {
            RUN_IN_CHILD(scenario());
        } else {
            scenario();
        }
        EXPECT_TRUE(AsideCopies(file).empty());
        // A new store sees only the file: 10 was set while it was blocked, and "gem" was there
        // from the start and must not be lost in the catching up.
        const KeyValueStore after(file);
        EXPECT_EQ(after.GetInt("CurrentLevel"), 10) << "what the run saved reached the file";
        EXPECT_EQ(after.GetString("SelectedSkin"), "gem") << "and the rest is as it was";
    }
}

TEST_F(KeyValueStoreTest, AnotherProgramsDatabaseIsLeftAsItIsAndTheRunGoesOnInMemory) {
    // Three ways of being foreign: a `kv` table with other columns, no `kv` table at all, and a
    // `kv` table with the right column names but a second table beside it. The last shows that
    // finding a fitting `kv` is not enough to claim the file.
    const char* const schemas[] = {
        "CREATE TABLE kv (name TEXT, data BLOB)",
        "CREATE TABLE contacts (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO contacts VALUES (1, 'a')",
        "CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value); CREATE TABLE notes (text)",
    };
    for (const char* schema : schemas) {
        SCOPED_TRACE(schema);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the bytes are taken, so that they are the settled state of the file.
        sqlite3_close(db);
        const std::string before = ReadBytes(file);
        engine::LogCapture log;
        {
            KeyValueStore store(file, std::chrono::milliseconds(0));
            EXPECT_FALSE(store.persistent());
            store.SetInt("CurrentLevel", 2);
            EXPECT_EQ(store.GetInt("CurrentLevel"), 2);
            store.EndFrame();
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "another program's"));
        EXPECT_TRUE(AsideCopies(file).empty()) << "not moved aside";
        EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
        // Together with the unchanged bytes, this shows the store did not leave a write-ahead log
        // beside a database that is not its own.
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    }
}

TEST_F(KeyValueStoreTest, SomethingOtherThanAFileAtTheStorePathIsRefusedBeforeOpening) {
    struct Case {
        const char* name;
        // Added to the store's path: "-wal" gives "prefs.sqlite3-wal", a name SQLite would open by
        // itself along with the database.
        const char* suffix;  ///< Where it is: the store's own path or a companion's.
        std::function<void(const fs::path& at)> make;
    };
    const Case cases[] = {
        {"a FIFO", "", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a FIFO as the write-ahead log", "-wal",
         [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link to a device", "", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }},
        {"a link to a device as the journal", "-journal",
         [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        const fs::path at = file.string() + c.suffix;
        c.make(at);
        // status() follows links, so for a link this is the type of the device behind it. In the
        // child below, the alarm ends a store that hangs after 20 seconds; death by signal is not
        // exit code 0, so the test fails instead of standing still.
        const auto type = fs::status(at).type();
        // A hang is a failure too: SQLite would wait on the FIFO for ever.
        RUN_IN_CHILD({
            alarm(20);
            engine::LogCapture log;
            KeyValueStore store(file, std::chrono::milliseconds(0));
            EXPECT_FALSE(store.persistent());
            EXPECT_TRUE(log.Contains(LogLevel::Error, at.string()));
            EXPECT_TRUE(log.Contains(LogLevel::Error, "not a regular file"));
            store.SetInt("CurrentLevel", 2);
            store.EndFrame();
            EXPECT_EQ(store.GetInt("CurrentLevel"), 2);
        });
        EXPECT_EQ(fs::status(at).type(), type) << "left as it was";
        // With a suffix, only the companion was made, so the store must not have created its own
        // file. Without one, the path is the FIFO or link itself and must still be there.
        EXPECT_EQ(fs::exists(file), c.suffix[0] != 0 ? false : true);
    }
}

TEST_F(KeyValueStoreTest, AFolderInPlaceOfTheFileIsLeftAlone) {
    // Makes the store's own path a folder with something in it. It cannot be opened as a database,
    // but it must not be treated like a damaged file and moved aside.
    fs::create_directories(file_ / "inside");
    engine::LogCapture log;
    {
        KeyValueStore store(file_);
        EXPECT_FALSE(store.persistent());
        store.SetInt("fresh", 3);
        EXPECT_EQ(store.GetInt("fresh"), 3);
    }
    EXPECT_TRUE(fs::is_directory(file_ / "inside"));
    EXPECT_TRUE(AsideCopies(file_).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, file_.string()));
}

/// A fault that keeps writes from reaching the file while the store is open.
struct WriteFault {
    // `Here` is for faults that can be undone in the test process, `Child` for process-wide
    // limits, and `ChildOnTinyFileSystem` for a child that first mounts a small file system over
    // the folder.
    enum class Where { Here, Child, ChildOnTinyFileSystem };
    const char* name;
    Where where;
    bool beforeOpen;  ///< Made before the store opens the file (else right after).
    /// "" when the fault can be made in `dir`, else why not.
    std::function<std::string(const fs::path& dir)> unavailable;
    // Causes the fault. It runs after a first store has already filled the file with known values.
    std::function<void(const fs::path& file)> apply;
    // Has to lift the fault completely, since the very next EndFrame() is expected to save
    // everything that waits.
    std::function<void(const fs::path& file)> remove;
};

/// Writes under `fault`: every value stays readable for the run, the player is told once, the old
/// values stay on disk, and once the fault is gone everything is saved.
void WriteUnderFault(const WriteFault& fault, const fs::path& file) {
    {
        // These are the last good values. The block closes the store so that they are in the file
        // before the fault begins.
        KeyValueStore first(file);
        first.SetInt("CurrentLevel", 3);
        first.SetString("SelectedSkin", "cube");
    }
    if (fault.beforeOpen) fault.apply(file);
    engine::LogCapture log;
    KeyValueStore store(file, std::chrono::milliseconds(0));
    if (!fault.beforeOpen) fault.apply(file);
    // Even a file that was already read-only on opening counts as persistent, because its values
    // were read and saving may resume.
    ASSERT_TRUE(store.persistent());
    // The large value cannot fit on a nearly full disk; the small ones wait behind it.
    const std::string big(64 * 1024, 'b');
    // 64 KiB is four times the 16 KiB limit used in one of the faults, so this write cannot fit
    // there.
    store.SetString("Big", big);
    store.SetInt("CurrentLevel", 4);
    store.SetInt("BestScore", 120);
    // A deletion has to wait like any other change: the key is gone for the run at once, while the
    // file still has it.
    store.DeleteKey("SelectedSkin");
    EXPECT_TRUE(store.GetString("Big") == big) << "the large value is kept";
    EXPECT_EQ(store.GetInt("CurrentLevel"), 4);
    EXPECT_EQ(store.GetInt("BestScore"), 120);
    EXPECT_FALSE(store.HasKey("SelectedSkin"));
    EXPECT_FALSE(store.saved());
    // The fault is still in place, so an explicit retry must report failure, and the changes must
    // go on waiting.
    EXPECT_FALSE(store.RetrySaving());
    store.EndFrame();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the player is told once";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not being saved"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    // A second store on the same path reads the file itself: it finds 3, not the 4 that the first
    // store holds in memory.
    EXPECT_EQ(KeyValueStore(file).GetInt("CurrentLevel"), 3) << "the file keeps its last good values";

    fault.remove(file);
    // The end of the frame is what brings the waiting changes to the file; no setter has to be
    // called again.
    store.EndFrame();
    EXPECT_TRUE(store.saved());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "saved again"));
    const KeyValueStore after(file);
    EXPECT_TRUE(after.GetString("Big") == big) << "the large value reached the file";
    EXPECT_EQ(after.GetInt("CurrentLevel"), 4);
    EXPECT_EQ(after.GetInt("BestScore"), 120);
    EXPECT_FALSE(after.HasKey("SelectedSkin"));
}

TEST_F(KeyValueStoreTest, AWriteThatCannotReachTheFileIsKeptForTheRunAndSavedLater) {
    using Where = WriteFault::Where;
    sqlite3* holder = nullptr;
    std::unique_ptr<FilePermissionsBind> permissions;
    // For faults that need nothing special from the system: an empty reason means the fault can be
    // made.
    const auto always = [](const fs::path&) { return std::string(); };
    const WriteFault faults[] = {
        {"read-only file", Where::Here, true,
         [](const fs::path&) {
             // The object is a temporary, so it drops the capabilities, reports, and restores them
             // within this one statement.
             return FilePermissionsBind().binding() ? std::string()
                                                    : "cannot make file permissions bind here";
         },
         [&permissions](const fs::path& file) {
             // Kept in the outer pointer because the capabilities must stay lowered until the
             // fault is removed, long after this lambda has returned.
             permissions = std::make_unique<FilePermissionsBind>();
             fs::permissions(file, fs::perms::owner_read);
         },
         [&permissions](const fs::path& file) {
             fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
             permissions.reset();
         }},
        {"write lock held by a second connection", Where::Here, false, always,
         [&holder](const fs::path& file) {
             ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
             // An immediate transaction takes the write lock but still lets others read, which is
             // why the file can be checked while the fault lasts.
             ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         [&holder](const fs::path&) {
             sqlite3_close(holder);
             holder = nullptr;
         }},
        {"file size limit (a disk that cannot grow)", Where::Child, false, always,
         [](const fs::path&) { LimitFileSize(16 * 1024); }, [](const fs::path&) { UnlimitFileSize(); }},
        {"full file system (a 512 KiB tmpfs)", Where::ChildOnTinyFileSystem, false, TinyFileSystemUnavailable,
         [](const fs::path& file) { FillFileSystem(file.parent_path()); },
         [](const fs::path& file) { fs::remove(file.parent_path() / "filler"); }},
    };
    for (const WriteFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        // Asked before anything is written. A fault this system cannot produce is reported and
        // passed over, and the others still run.
        if (const std::string why = fault.unavailable(dir.path()); !why.empty()) {
            std::cout << "[  SKIPPED ] " << fault.name << ": " << why << "\n";
            continue;
        }
        switch (fault.where) {
            case Where::Here:
                WriteUnderFault(fault, file);
                break;
            case Where::Child:
                RUN_IN_CHILD(WriteUnderFault(fault, file));
                break;
            case Where::ChildOnTinyFileSystem:
                // The mount must come before the first store is created, so that its file lands on
                // the small file system. The 512 KiB leave room for the 64 KiB value once the
                // filler is removed.
                RUN_IN_CHILD({
                    ASSERT_EQ(MountTinyFileSystem(dir.path(), "512k"), "");
                    WriteUnderFault(fault, file);
                });
                break;
        }
    }
}

TEST_F(KeyValueStoreTest, OnADiskThatCannotGrowTheLogStaysSmallAndSavingResumes) {
    struct Case {
        const char* name;
        /// A second connection reads the whole time the log fills up, so checkpoints cannot empty it.
        bool reader;
    };
    const Case cases[] = {{"thousands of saves in a row", false},
                          {"a reader holding checkpoints back until the disk is full", true}};
    // 262,144 bytes. Without a reader, 2000 saves of 500 bytes come to about 1,000,000, so the run
    // can finish only if the log's space is used again. At the end the log must be below half the
    // limit, 131,072 bytes.
    constexpr rlim_t kLimit = 256 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        RUN_IN_CHILD({
            LimitFileSize(kLimit);
            engine::LogCapture log;
            KeyValueStore store(file, std::chrono::milliseconds(0));
            sqlite3* reader = nullptr;
            if (c.reader) {
                ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
                // The SELECT matters: BEGIN alone takes no snapshot. From this read until COMMIT
                // the reader pins its view of the log.
                ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            int last = 0;
            for (int i = 0; i < 2000 && store.saved(); ++i) {
                // The keys repeat after 50 (i = 73 writes "k23"), so the live values stay around
                // 25,000 bytes. What can reach the limit is the log, not the data.
                store.SetInt("CurrentLevel", i);
                store.SetString(KeyOf("k", i % 50), std::string(500, 'v'));
                store.EndFrame();
                // Also set on the pass whose save failed. That value is waiting in the store, and
                // after recovery the file must hold it.
                last = i;
            }
            if (c.reader) {
                EXPECT_FALSE(store.saved()) << "the log filled what the disk could take";
                // The reader lets go of its snapshot before the frame ends, so that the flush in
                // EndFrame() has room to succeed.
                sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(reader);
                store.EndFrame();
            } else {
                // All 2000 passes ran, so no save failed on the way.
                EXPECT_EQ(last, 1999);
            }
            EXPECT_TRUE(store.saved()) << "saving goes on";
            store.SetInt("After", 1);
            EXPECT_TRUE(store.saved());
            EXPECT_LT(fs::file_size(file.string() + "-wal"), kLimit / 2) << "the log stays small";
            const KeyValueStore after(file);
            EXPECT_EQ(after.GetInt("CurrentLevel"), last);
            EXPECT_EQ(after.GetInt("After"), 1);
        });
    }
}

TEST_F(KeyValueStoreTest, FileWritesCountWhatReachedTheFileAndNothingElse) {
    engine::LogCapture log;
    KeyValueStore store(file_, std::chrono::milliseconds(0));
    // Opening the store may itself count as writing, so the checks below compare with this
    // starting point, not with zero.
    const std::uint64_t start = store.fileWrites();
    store.SetInt("CurrentLevel", 2);
    store.SetString("SelectedSkin", "cube");
    store.DeleteKey("SelectedSkin");
    store.DeleteAll();
    // Two sets, one DeleteKey() and one DeleteAll() make four; clearing the table counts once.
    EXPECT_EQ(store.fileWrites(), start + 4) << "each write-through";

    // Writes that wait behind a lock count only when the flush takes them to the file.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Two different keys are changed while the lock is held, so two rows wait.
    store.SetInt("CurrentLevel", 3);
    store.SetInt("BestScore", 40);
    store.EndFrame();
    EXPECT_EQ(store.fileWrites(), start + 4) << "nothing reached the file";
    sqlite3_close(holder);
    // With the lock gone, this flush takes the two rows to the file, and the count goes from start
    // + 4 to start + 6.
    store.EndFrame();
    EXPECT_TRUE(store.saved());
    EXPECT_EQ(store.fileWrites(), start + 6) << "the two waiting rows";

    // A regular file where a folder would have to be: the store's folder cannot be made, so it
    // runs in memory.
    const fs::path blocked = dir_.path() / "file-in-the-way";
    std::ofstream(blocked) << "x";
    KeyValueStore memory(blocked / "prefs.sqlite3");
    ASSERT_FALSE(memory.persistent());
    memory.SetInt("CurrentLevel", 5);
    EXPECT_EQ(memory.fileWrites(), 0u) << "a store in memory writes no file";
}

TEST_F(KeyValueStoreTest, A64BitValueReadsAsTheNearestIntWithAWarning) {
    { KeyValueStore(file_).SetInt("small", 5); }
    // The raw connection puts in numbers that SetInt() cannot, since it takes an int. The store
    // above was opened first so that the `kv` table exists.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // 4294967298 is 2^32 + 2. Cut to 32 bits it would read as a believable 2, and its negative as
    // -2; the store has to give INT_MAX and INT_MIN instead. 'Edge' is exactly INT_MAX, so it must
    // be read without a warning.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES ('CurrentLevel', 0, 4294967298), ('Low', 0, -4294967298),"
                           " ('Edge', 0, 2147483647)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    engine::LogCapture log;
    const KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("CurrentLevel"), INT_MAX);
    EXPECT_EQ(store.GetInt("Low"), INT_MIN);
    EXPECT_EQ(store.GetInt("Edge"), INT_MAX);
    EXPECT_EQ(store.GetInt("small"), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'CurrentLevel' holds 4294967298"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Low' holds -4294967298"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << "a value in range is no news, and each key is told once";
    // Reading the same key again must not add to the log, since the game may ask for a value
    // often.
    store.GetInt("CurrentLevel");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(KeyValueStoreTest, AFolderThatCannotBeCreatedFallsBackToMemoryWithAnError) {
    // A regular file takes the name of the folder the store needs, so creating the folder fails
    // whatever rights the test runs with.
    WriteBytes(dir_.path() / "blocker", "a file where a folder should be");
    const fs::path file = dir_.path() / "blocker" / "prefs.sqlite3";
    engine::LogCapture log;
    KeyValueStore store(file);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_.path() / "blocker").string()));
    store.SetString("still", "works");
    EXPECT_EQ(store.GetString("still"), "works");
    // The store must not clear the way for itself by replacing or changing what it finds there.
    EXPECT_EQ(ReadBytes(dir_.path() / "blocker"), "a file where a folder should be");
}

}  // namespace
