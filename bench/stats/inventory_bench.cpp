// The joker inventory: opening it (the key derivation, once per run, on the first screen), a read
// of the count (every second on the table, and at each press of the joker button) and a credited
// purchase (one sealed, atomic write).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "stats/joker_inventory.h"

namespace {

std::filesystem::path BenchFile() {
    return std::filesystem::temp_directory_path() /
           ("vorra-inventory-bench-" + std::to_string(::getpid()) + ".bin");
}

void OpenInventory(benchmark::State& state) {
    const std::filesystem::path file = BenchFile();
    { JokerInventory(file, "0.42").SetCount(30); }
    for (auto _ : state) {
        JokerInventory inventory(file, "0.42");
        benchmark::DoNotOptimize(inventory.Count());
    }
    std::filesystem::remove(file);
}
BENCHMARK(OpenInventory)->Unit(benchmark::kMillisecond);

void ReadCount(benchmark::State& state) {
    const std::filesystem::path file = BenchFile();
    JokerInventory inventory(file, "0.42");
    inventory.SetCount(30);
    for (auto _ : state) {
        benchmark::DoNotOptimize(inventory.Count());
    }
    std::filesystem::remove(file);
}
BENCHMARK(ReadCount);

void CreditPurchase(benchmark::State& state) {
    const std::filesystem::path file = BenchFile();
    JokerInventory inventory(file, "0.42");
    int transaction = 0;
    for (auto _ : state) {
        std::string id = std::to_string(++transaction);
        id.insert(0, 32 - id.size(), 'b');
        benchmark::DoNotOptimize(inventory.CreditPurchase(id, 10));
    }
    std::filesystem::remove(file);
}
BENCHMARK(CreditPurchase)->Unit(benchmark::kMicrosecond);

}  // namespace
