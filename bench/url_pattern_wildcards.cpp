// Patterns of K wildcards ("https://example.com/*/*/...") on a 100 KB address: the access check
// (a yes or no) beside match(), which fills every group and was what the check once called.
// The check should cost about the same whatever K; filling the groups grows with K.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "access/caller_origin.hpp"
#include "access/url_pattern.hpp"

namespace {

std::string wildcard_pattern(std::int64_t wildcards) {
    std::string pattern = "https://example.com";
    for (std::int64_t k = 0; k < wildcards; ++k) pattern += "/*";
    return pattern;
}

lorvan::CallerOrigin caller_of(std::size_t bytes) {
    std::string address = "https://example.com";
    while (address.size() + 8 <= bytes) address += "/abc1234";
    lorvan::CallerOrigin caller;
    caller.address = address;
    caller.url = lorvan::parse_page_url(address);
    return caller;
}

constexpr std::size_t address_bytes = 100'000;

// The answer goes to DoNotOptimize as a const: passed as a modifiable bool it read back false.

void access_check(benchmark::State& state) {
    auto pattern = lorvan::compile_url_pattern(wildcard_pattern(state.range(0)));
    const lorvan::CallerOrigin caller = caller_of(address_bytes);
    if (!pattern || !caller.url) {
        state.SkipWithError("pattern or address refused");
        return;
    }
    const auto grant = lorvan::OriginKind::remote(std::make_shared<const lorvan::UrlPattern>(std::move(*pattern)));
    bool allowed = false;
    for (auto _ : state) {
        allowed = lorvan::origin_matches(grant, caller);
        benchmark::DoNotOptimize(std::as_const(allowed));
    }
    state.SetLabel(allowed ? "allowed" : "refused");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * caller.address.size()));
}

void groups_filled(benchmark::State& state) {
    const auto pattern = lorvan::compile_url_pattern(wildcard_pattern(state.range(0)));
    const lorvan::CallerOrigin caller = caller_of(address_bytes);
    if (!pattern || !caller.url) {
        state.SkipWithError("pattern or address refused");
        return;
    }
    bool matched = false;
    for (auto _ : state) {
        matched = pattern->match(*caller.url).has_value();
        benchmark::DoNotOptimize(std::as_const(matched));
    }
    state.SetLabel(matched ? "allowed" : "refused");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * caller.address.size()));
}

// Side by side for each K, so both see the same load.
const bool registered = [] {
    for (const int wildcards : {1, 10, 100, 300}) {
        benchmark::RegisterBenchmark("access_check", access_check)->Arg(wildcards)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("groups_filled", groups_filled)->Arg(wildcards)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
