#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogLevel;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// "k<i>", built without the `"k" + std::string` form g++ 12 flags with a bogus -Wrestrict.
std::string KeyOf(const char* prefix, int i) {
    std::string key = prefix;
    key += std::to_string(i);
    return key;
}

/// Files next to `path` whose names start with its name followed by ".corrupt-".
std::vector<fs::path> AsideCopies(const fs::path& path) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(path.filename().string() + ".corrupt-", 0) == 0 &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsoleEnabled(false); }
    void TearDown() override { engine::Log::SetConsoleEnabled(true); }

    testing_support::TempDir dir_;
    // A nested folder that does not exist yet: the store creates it.
    fs::path file_ = dir_.path() / "player" / "data" / "prefs.sqlite3";
};

TEST_F(KeyValueStoreTest, ValuesOfEachTypeRoundTripAndSurviveReopening) {
    const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
    const std::vector<float> floats = {0.f,
                                       -0.f,
                                       1.5f,
                                       -3.25e-8f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    const std::vector<std::string> strings = {"",
                                              "plain",
                                              "h\xc3\xa9llo \xe2\x9c\x93",
                                              std::string("nul\0inside", 10),
                                              std::string(100000, 'x'),
                                              "'; DROP TABLE kv; --"};
    const auto check = [&](const KeyValueStore& store) {
        for (std::size_t i = 0; i < ints.size(); ++i)
            EXPECT_EQ(store.GetInt(KeyOf("i", static_cast<int>(i)), 42), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i) {
            const float got = store.GetFloat(KeyOf("f", static_cast<int>(i)), 42.f);
            if (std::isnan(floats[i])) {
                EXPECT_TRUE(std::isnan(got)) << i;
            } else {
                EXPECT_EQ(got, floats[i]) << i;
                EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
            }
        }
        for (std::size_t i = 0; i < strings.size(); ++i) {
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
    check(KeyValueStore(file_));
}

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
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(KeyValueStoreTest, HasKeyDeleteKeyAndDeleteAllPersist) {
    {
        KeyValueStore store(file_);
        store.SetInt("a", 1);
        store.SetFloat("b", 2.f);
        store.SetString("c", "");
        EXPECT_TRUE(store.HasKey("a") && store.HasKey("b") && store.HasKey("c"));
        EXPECT_FALSE(store.HasKey("d"));
        store.DeleteKey("a");
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", 9), 9);
    }
    {
        KeyValueStore store(file_);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("b") && store.HasKey("c"));
        store.DeleteAll();
    }
    KeyValueStore store(file_);
    EXPECT_FALSE(store.HasKey("b") || store.HasKey("c"));
}

TEST_F(KeyValueStoreTest, EveryWriteThatReturnedSurvivesAKilledProcess) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        KeyValueStore store(file_);
        // Writes until killed; each index is reported only after its setter returned.
        for (int i = 0;; ++i) {
            const std::string key = KeyOf("k", i);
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
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(pipeFds[1]);
    int reported = -1;
    int index = 0;
    bool killed = false;
    while (read(pipeFds[0], &index, sizeof index) == sizeof index) {
        reported = index;
        // Killed in the middle of the burst, with writes in flight.
        if (reported >= 300 && !killed) killed = kill(child, SIGKILL) == 0;
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended otherwise: " << status;
    ASSERT_GE(reported, 300);

    const KeyValueStore store(file_);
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

struct DamageCase {
    const char* name;
    /// Leaves something unusable at `file` (the store's directory already exists).
    void (*damage)(const fs::path& file);
    bool isDirectory;
};

const DamageCase kDamageCases[] = {
    {"garbage bytes",
     [](const fs::path& file) {
         // Appended in place: g++ 12 at -O2 -g misreads `std::string(n, c) + "..."` as an
         // out-of-bounds copy (-Warray-bounds).
         std::string bytes(5000, '\x5a');
         bytes.append("not a database");
         WriteBytes(file, bytes);
     },
     false},
    {"damaged page",
     [](const fs::path& file) {
         {
             KeyValueStore store(file);
             for (int i = 0; i < 2000; ++i)
                 store.SetString(KeyOf("key", i), std::string(50, 'v'));
         }
         std::string bytes = ReadBytes(file);
         ASSERT_GT(bytes.size(), 20000u);
         // Wipe the b-tree header of page 3 onwards (4096-byte pages).
         for (std::size_t i = 2 * 4096; i < 2 * 4096 + 300; ++i)
             bytes[i] = '\xff';
         WriteBytes(file, bytes);
     },
     false},
    {"foreign database",
     [](const fs::path& file) {
         const std::string command =
             "sqlite3 '" + file.string() + "' 'CREATE TABLE kv (name TEXT, data BLOB)'";
         ASSERT_EQ(std::system(command.c_str()), 0);
     },
     false},
    {"a folder in its place", [](const fs::path& file) { fs::create_directories(file / "inside"); }, true},
};

TEST_F(KeyValueStoreTest, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        c.damage(file);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string original = c.isDirectory ? std::string() : ReadBytes(file);

        engine::LogCapture log;
        {
            KeyValueStore store(file);
            EXPECT_TRUE(store.persistent());
            store.SetInt("fresh", 3);
            EXPECT_EQ(store.GetInt("fresh"), 3);
        }
        const std::vector<fs::path> aside = AsideCopies(file);
        ASSERT_EQ(aside.size(), 1u);
        if (c.isDirectory) {
            EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
        } else {
            EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file was changed";
        }
        EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string()));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(KeyValueStore(file).GetInt("fresh"), 3);
    }
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    {
        KeyValueStore store(file_);
        store.SetInt("old", 1);
    }
    fs::permissions(file_, fs::perms::none);
    engine::LogCapture log;
    KeyValueStore store(file_);
    store.SetInt("new", 2);
    EXPECT_EQ(store.GetInt("new"), 2);
    ASSERT_EQ(AsideCopies(file_).size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file_.string()));
}

TEST_F(KeyValueStoreTest, AFolderThatCannotBeCreatedFallsBackToMemoryWithAnError) {
    WriteBytes(dir_.path() / "blocker", "a file where a folder should be");
    const fs::path file = dir_.path() / "blocker" / "prefs.sqlite3";
    engine::LogCapture log;
    KeyValueStore store(file);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_.path() / "blocker").string()));
    store.SetString("still", "works");
    EXPECT_EQ(store.GetString("still"), "works");
    EXPECT_EQ(ReadBytes(dir_.path() / "blocker"), "a file where a folder should be");
}

}  // namespace
