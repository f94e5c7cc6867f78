/*
 * Runs one Brotli decoder over a stored stream. The stream is fed in pieces of up to 4,096 bytes,
 * each copied into a stack buffer, and every round's output is drained into the caller's vector.
 * The loop refills input only after the decoder has taken the whole previous piece, calls the
 * decoder, appends what it produced, then acts on the result code.
 */
#include "assets/decompress_asset.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include <brotli/decode.h>

namespace lorvan {

namespace {

struct DecoderFree {
    // Lets the unique_ptr destroy the decoder on every return path, including the early false
    // returns inside the loop.
    void operator()(BrotliDecoderState* s) const noexcept { BrotliDecoderDestroyInstance(s); }
};

constexpr std::size_t work_buffer_size = 4096;

}  // namespace

bool decompress_asset(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out) {
    std::unique_ptr<BrotliDecoderState, DecoderFree> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    // Instance creation failing gives null, and the function returns false with `out` untouched.
    if (!decoder) return false;

    std::array<std::uint8_t, work_buffer_size> input{};
    std::array<std::uint8_t, work_buffer_size> output{};
    std::size_t consumed = 0;

    std::size_t available_in = 0;
    const std::uint8_t* next_in = input.data();
    for (;;) {
        // While bytes of the last piece remain unread, next_in still points into `input` and must
        // not be overwritten. With an empty stream nothing is copied and the decoder is called
        // with no input.
        if (available_in == 0 && consumed < stream.size()) {
            const std::size_t piece = std::min(work_buffer_size, stream.size() - consumed);
            std::copy_n(stream.data() + consumed, piece, input.data());
            consumed += piece;
            available_in = piece;
            next_in = input.data();
        }
        std::size_t available_out = output.size();
        std::uint8_t* next_out = output.data();
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // Appended before the result is examined, so bytes produced in a round that ends in
        // success or error are kept.
        out.insert(out.end(), output.data(), next_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                return true;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                // The loop runs again with a fresh output buffer; the leftover input position
                // carries over.
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                // For example, an empty stream asks for input on the first call with consumed ==
                // size == 0 and fails here.
                if (consumed == stream.size()) return false;  // cut off before the end
                break;
            case BROTLI_DECODER_RESULT_ERROR:
            default:
                return false;
        }
    }
}

}  // namespace lorvan
