// Cost of the key-value store's calls on a real file (WAL, synchronous=NORMAL, one commit per write).
#include <benchmark/benchmark.h>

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

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
