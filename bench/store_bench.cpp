// Store latency on a real file against the in-memory store, the baseline of the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Log.h"
#include "storage/Store.h"

namespace {

namespace fs = std::filesystem;

// Points the process-wide store at a file in a fresh temporary folder for as long as the object
// lives. Only one should exist at a time, because opening any store replaces the current one.
class TempStore {
public:
    TempStore() {
        // A writable array, because mkdtemp fills in the X's in place.
        char pattern[] = "/tmp/qb-store-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        dir_ = pattern;
        qb::Log::SetQuiet(true);
        if (!qb::Store::Open(dir_)) std::abort();
    }
    ~TempStore() {
        // Switching to memory first takes the store off the folder before it is deleted.
        qb::Store::OpenInMemory();
        fs::remove_all(dir_);
    }

private:
    fs::path dir_;
};

constexpr int kKeys = 64;

// Cycles through 64 names, so 70 gives "Key6". After the first 64 writes, further ones overwrite
// existing keys. Building the string is part of the timed work in file and memory loops alike.
std::string KeyFor(std::int64_t i) {
    return "Key" + std::to_string(i % kKeys);
}

// Nanoseconds per SetInt on the in-memory store, measured outside the benchmark's own timing.
double MemorySetNanoseconds() {
    qb::Store::OpenInMemory();
    constexpr int kRounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i)
        qb::Store::SetInt(KeyFor(i), i);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / kRounds;
}

// Stores all 64 keys before the clock starts, so every timed read finds its key. Handing the sum
// to DoNotOptimize keeps the compiler from dropping the reads.
double MemoryGetNanoseconds() {
    qb::Store::OpenInMemory();
    for (int i = 0; i < kKeys; ++i)
        qb::Store::SetInt(KeyFor(i), i);
    constexpr int kRounds = 20000;
    int sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i)
        sum += qb::Store::GetInt(KeyFor(i));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double, std::nano>(elapsed).count() / kRounds;
}

// Divides the caller's own wall time by the iteration count: 900 ns per call over a 300 ns
// baseline gives vs_memory = 3.
void ReportRatio(benchmark::State& state, std::chrono::steady_clock::duration elapsed, double baselineNs) {
    const double ns =
        std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
    state.counters["baseline_ns"] = baselineNs;
    state.counters["vs_memory"] = ns / baselineNs;
}

void BM_SetIntFile(benchmark::State& state) {
    // Must come before TempStore: the baseline opens the in-memory store and would otherwise
    // displace the file store about to be measured.
    const double baseline = MemorySetNanoseconds();
    TempStore store;
    std::int64_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        qb::Store::SetInt(KeyFor(i), static_cast<int>(i));
        ++i;
    }
    ReportRatio(state, std::chrono::steady_clock::now() - start, baseline);
}
BENCHMARK(BM_SetIntFile);

void BM_GetIntFile(benchmark::State& state) {
    const double baseline = MemoryGetNanoseconds();
    TempStore store;
    // Filled before the clock starts, so the writes stay out of the read figure.
    for (int k = 0; k < kKeys; ++k)
        qb::Store::SetInt(KeyFor(k), k);
    std::int64_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(qb::Store::GetInt(KeyFor(i++)));
    ReportRatio(state, std::chrono::steady_clock::now() - start, baseline);
}
BENCHMARK(BM_GetIntFile);

// Gives the in-memory cost under the library's own timing, without the ratio counters.
void BM_SetIntMemory(benchmark::State& state) {
    qb::Store::OpenInMemory();
    std::int64_t i = 0;
    for (auto _ : state) {
        qb::Store::SetInt(KeyFor(i), static_cast<int>(i));
        ++i;
    }
}
BENCHMARK(BM_SetIntMemory);

void BM_GetIntMemory(benchmark::State& state) {
    qb::Store::OpenInMemory();
    for (int k = 0; k < kKeys; ++k)
        qb::Store::SetInt(KeyFor(k), k);
    std::int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qb::Store::GetInt(KeyFor(i++)));
}
BENCHMARK(BM_GetIntMemory);

}  // namespace

BENCHMARK_MAIN();
