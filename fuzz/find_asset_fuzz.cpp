// find_asset over a one-row table whose stream is the input (damaged, cut, or sound): the answer
// is what a whole-stream decode gives, or nothing when that decode fails, whatever size the row
// records.
#include <brotli/decode.h>

#include <memory>
#include <optional>
#include <vector>

#include "assets/asset_table.hpp"
#include "fuzz_support.hpp"

namespace {

// A few bytes can name gigabytes of output; such streams are left out, not decoded twice.
constexpr std::size_t output_limit = std::size_t(256) << 10;

struct Decoded {
    std::optional<std::vector<std::uint8_t>> bytes;  // nothing: the decoder refused the stream
    bool too_big = false;
};

// The stream fed in one piece, the output taken as the decoder offers it.
Decoded reference_decode(std::span<const std::uint8_t> stream) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    std::vector<std::uint8_t> out;
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    for (;;) {
        std::size_t available_out = 0;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, nullptr, nullptr);
        std::size_t taken = 0;
        const std::uint8_t* piece = BrotliDecoderTakeOutput(decoder.get(), &taken);
        out.insert(out.end(), piece, piece + taken);
        if (out.size() > output_limit) return {std::nullopt, true};
        if (result == BROTLI_DECODER_RESULT_SUCCESS) return {std::move(out)};
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        return {};  // an error, or the stream ends early
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lorvan;
    if (size < 2) return 0;
    // The first two bytes give the size the row records (up to 64 KiB); the rest is the stream.
    const std::size_t recorded = data[0] | (std::size_t(data[1]) << 8);
    const std::span<const std::uint8_t> stream(data + 2, size - 2);
    const DisplacementPair pair{0, 0};
    const AssetEntry entry{"/one.bin", stream, recorded};
    const AssetTable table(AssetMap<AssetEntry>{{&pair, 1}, {&entry, 1}, 7}, {});
    const Decoded expected = reference_decode(stream);
    if (expected.too_big) return 0;
    FUZZ_CHECK(table.find_asset("/one.bin") == expected.bytes);
    FUZZ_CHECK(!table.find_asset("/two.bin"));
    return 0;
}
