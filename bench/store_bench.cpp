// Cost of the key-value store's calls on a real file (WAL, synchronous=NORMAL, one commit per write).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"

namespace {

/// A store in a fresh temporary folder, removed afterwards.
class BenchStore {
  public:
    BenchStore() : dir_(MakeDir()), store_(dir_ / "prefs.sqlite3") {}
    ~BenchStore() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    engine::KeyValueStore& store() { return store_; }

  private:
    static std::filesystem::path MakeDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ringfall-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
        return pattern;
    }
    std::filesystem::path dir_;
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
