// Address patterns on long addresses: matches() on a 1 MB address for three patterns, beside
// reading the same address alone (the baseline: matching must add about as little again), and
// at a tenth of the length (linear time: a tenth of the time). Compiling a 10,000-character
// pattern beside compiling a short one.
#include <benchmark/benchmark.h>

#include <string>

#include "access/page_url.hpp"
#include "access/url_pattern.hpp"

namespace {

using lorvan::compile_url_pattern;

const char* const patterns[] = {
    "https://docs.example.com/*",
    "https://*.example.com/:section/:id(\\d+)/*",
    "https://**.example.com/(.*)+/x",  // nested repetition: exponential on a backtracking engine
};

std::string long_address(std::size_t bytes) {
    std::string path;
    path.reserve(bytes);
    while (path.size() + 8 <= bytes) path += "/abc1234";
    path.resize(bytes, 'a');
    return "https://docs.example.com/books/12" + path + "/y";
}

void read_address(benchmark::State& state) {
    const std::string address = long_address(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lorvan::parse_page_url(address));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * address.size()));
}
BENCHMARK(read_address)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void match_address(benchmark::State& state) {
    const auto pattern = compile_url_pattern(patterns[state.range(0)]);
    const std::string address = long_address(static_cast<std::size_t>(state.range(1)));
    if (!pattern) {
        state.SkipWithError(pattern.error().c_str());
        return;
    }
    bool matched = false;
    for (auto _ : state) benchmark::DoNotOptimize(matched = pattern->matches(address));
    state.SetLabel(std::string(patterns[state.range(0)]) + (matched ? " (matches)" : " (no match)"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * address.size()));
}
BENCHMARK(match_address)
    ->ArgsProduct({{0, 1, 2}, {100'000, 1'000'000}})
    ->Unit(benchmark::kMillisecond);

// The components alone, the address read beforehand: what RE2 adds.
void match_components(benchmark::State& state) {
    const auto pattern = compile_url_pattern(patterns[state.range(0)]);
    const auto page = lorvan::parse_page_url(long_address(static_cast<std::size_t>(state.range(1))));
    if (!pattern || !page) {
        state.SkipWithError("pattern or address refused");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(pattern->match(*page));
    state.SetLabel(patterns[state.range(0)]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page->path.size()));
}
BENCHMARK(match_components)
    ->ArgsProduct({{0, 1, 2}, {100'000, 1'000'000}})
    ->Unit(benchmark::kMillisecond);

// A long path of fixed text and named groups ("/seg:g0/seg:g1..."), and a short pattern.
std::string long_pattern(std::size_t length) {
    std::string pattern = "https://example.com";
    for (std::size_t n = 0; pattern.size() < length; ++n) pattern += "/seg:g" + std::to_string(n);
    pattern.resize(length, 'x');
    return pattern;
}

void compile_pattern(benchmark::State& state) {
    const std::string pattern =
        state.range(0) == 0 ? std::string("https://*.example.com/:section/:id(\\d+)/*") : long_pattern(10'000);
    for (auto _ : state) {
        auto compiled = compile_url_pattern(pattern);
        if (!compiled) {
            state.SkipWithError(compiled.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(compiled);
    }
    state.SetLabel(std::to_string(pattern.size()) + " characters");
}
BENCHMARK(compile_pattern)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
