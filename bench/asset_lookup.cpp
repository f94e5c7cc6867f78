// The embedded table's costs: find_asset of the largest asset against a one-shot Brotli decode
// of the same stream (the baseline), and the slot function on a hit and on a miss.
#include <benchmark/benchmark.h>

#include <brotli/decode.h>

#include <malloc.h>

#include <algorithm>
#include <memory>

#include "assets/asset_table.hpp"

namespace {

using lorvan::AssetEntry;
using lorvan::AssetTable;

const AssetTable& table() {
    static const AssetTable t = lorvan::embedded_asset_table();
    return t;
}

const AssetEntry& largest() {
    const auto rows = table().list_assets();
    return *std::ranges::max_element(rows, {}, [](const AssetEntry& e) { return e.data.size(); });
}

void find_asset_largest(benchmark::State& state) {
    const AssetEntry& row = largest();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = table().find_asset(row.path);
        size = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * size));
    state.SetLabel(std::string(row.path));
}

// The baseline: the decoder's one-shot call into a buffer of the known size.
void brotli_one_shot_largest(benchmark::State& state) {
    const AssetEntry& row = largest();
    const std::size_t size = table().find_asset(row.path).value_or(std::vector<std::uint8_t>{}).size();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[size]);
        std::size_t decoded = size;
        const auto result =
            BrotliDecoderDecompress(row.data.size(), row.data.data(), &decoded, out.get());
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * size));
    state.SetLabel(std::string(row.path));
}

// The same pair again with the allocator told to keep freed memory, so neither side pays for
// fresh pages and the pair shows the cost of the decoding itself. Registered last: the setting
// stays for the rest of the run.
void keep_freed_memory() {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

void brotli_one_shot_largest_kept_heap(benchmark::State& state) {
    keep_freed_memory();
    brotli_one_shot_largest(state);
}

void find_asset_largest_kept_heap(benchmark::State& state) {
    keep_freed_memory();
    find_asset_largest(state);
}

void asset_slot_hit(benchmark::State& state) {
    const auto& map = table().asset_map();
    for (auto _ : state) benchmark::DoNotOptimize(lorvan::asset_slot(map, "/index.html"));
}

void asset_slot_miss(benchmark::State& state) {
    const auto& map = table().asset_map();
    for (auto _ : state)
        benchmark::DoNotOptimize(lorvan::asset_slot(map, "/fonts/no-such-face.woff2"));
}

BENCHMARK(brotli_one_shot_largest)->Unit(benchmark::kMillisecond);
BENCHMARK(find_asset_largest)->Unit(benchmark::kMillisecond);
BENCHMARK(asset_slot_hit);
BENCHMARK(asset_slot_miss);
BENCHMARK(brotli_one_shot_largest_kept_heap)->Unit(benchmark::kMillisecond);
BENCHMARK(find_asset_largest_kept_heap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
