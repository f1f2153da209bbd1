// Cost of the key-value store's calls on a real file (WAL, synchronous=NORMAL, one commit per write).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "tests/support/temp_dir.h"

namespace {

/// A store in a fresh temporary folder, removed afterwards.
class BenchStore {
  public:
    BenchStore() : store_(dir_.path() / "prefs.sqlite3") {}
    engine::KeyValueStore& store() { return store_; }

  private:
    testing_support::TempDir dir_{"ringfall-bench"};
    engine::KeyValueStore store_;
};

/// Keys like the game's ("BestScore", one per named value): a hundred distinct ones.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    keys.reserve(100);
    for (int i = 0; i < 100; ++i)
        keys.push_back(std::string("Value_") + std::to_string(i));
    return keys;
}

void BM_SetInt(benchmark::State& state) {
    BenchStore bench;
    const std::vector<std::string> keys = Keys();
    int i = 0;
    for (auto _ : state) {
        bench.store().SetInt(keys[static_cast<std::size_t>(i % 100)], i);
        ++i;
    }
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    BenchStore bench;
    const std::vector<std::string> keys = Keys();
    for (int i = 0; i < 100; ++i)
        bench.store().SetInt(keys[static_cast<std::size_t>(i)], i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store().GetInt(keys[static_cast<std::size_t>(i % 100)]));
        ++i;
    }
}
BENCHMARK(BM_GetInt);

void BM_GetIntMissing(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.store().GetInt("Absent", 7));
}
BENCHMARK(BM_GetIntMissing);

/// Another connection holds the write lock of the store's file while it lives.
class WriteLock {
  public:
    explicit WriteLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~WriteLock() { sqlite3_close(db_); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

// A write while another process holds the lock: after the first one, writes wait in memory.
void BM_SetIntWhileLocked(benchmark::State& state) {
    BenchStore bench;
    bench.store().SetInt("warm", 1);
    const WriteLock lock(bench.store().path());
    bench.store().SetInt("CurrentLevel", 0);
    int i = 0;
    for (auto _ : state)
        bench.store().SetInt("CurrentLevel", ++i);
}
BENCHMARK(BM_SetIntWhileLocked);

// The retry made at the end of a frame every two seconds while the lock is still held: the frame
// waits the store's busy timeout, not SQLite's usual seconds.
void BM_RetryWhileLocked(benchmark::State& state) {
    BenchStore bench;
    bench.store().SetInt("warm", 1);
    const WriteLock lock(bench.store().path());
    bench.store().SetInt("CurrentLevel", 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.store().RetrySaving());
}
BENCHMARK(BM_RetryWhileLocked)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
