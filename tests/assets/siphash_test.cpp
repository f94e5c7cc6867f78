// The keyed hash under the slot function, against the SipHash reference's published 2-4
// vectors and, for the 1-3 rounds the table uses, against OpenSSL's SipHash.
#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <cstdint>
#include <vector>

#include "assets/siphash.hpp"

namespace lorvan {
namespace {

// The reference's key 00 01 .. 0f and message 00 01 .. (length - 1).
constexpr std::uint64_t key0 = 0x0706050403020100ULL;
// Together with key0, this is the reference key read as two little-endian words: bytes 00..07 in
// key0 and 08..0f in key1.
constexpr std::uint64_t key1 = 0x0f0e0d0c0b0a0908ULL;

// Byte i holds i wrapped to a byte, so a 300-byte message runs through 0..255 and then 0..43.
std::vector<std::uint8_t> reference_message(std::size_t length) {
    std::vector<std::uint8_t> m(length);
    for (std::size_t i = 0; i < length; ++i) m[i] = std::uint8_t(i);
    return m;
}

// Splits each word lowest byte first, the order in which the published outputs and OpenSSL's
// output are laid out.
std::vector<std::uint8_t> le_bytes(std::span<const std::uint64_t> words) {
    std::vector<std::uint8_t> out;
    for (std::uint64_t w : words)
        for (int i = 0; i < 8; ++i) out.push_back(std::uint8_t(w >> (8 * i)));
    return out;
}

// One reference case: the message length, then the 64-bit and 128-bit outputs for that message.
struct PublishedVector {
    std::size_t length;
    std::array<std::uint8_t, 8> out64;
    std::array<std::uint8_t, 16> out128;
};

// From the reference's vectors.h (vectors_sip64 and vectors_sip128), output bytes as listed.
const PublishedVector published_2_4[] = {
    {0, {0x31, 0x0e, 0x0e, 0xdd, 0x47, 0xdb, 0x6f, 0x72},
     {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6, 0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55, 0x02, 0x93}},
    {1, {0xfd, 0x67, 0xdc, 0x93, 0xc5, 0x39, 0xf8, 0x74},
     {0xda, 0x87, 0xc1, 0xd8, 0x6b, 0x99, 0xaf, 0x44, 0x34, 0x76, 0x59, 0x11, 0x9b, 0x22, 0xfc, 0x45}},
    {7, {0x37, 0xd1, 0x01, 0x8b, 0xf5, 0x00, 0x02, 0xab},
     {0xa1, 0xf1, 0xeb, 0xbe, 0xd8, 0xdb, 0xc1, 0x53, 0xc0, 0xb8, 0x4a, 0xa6, 0x1f, 0xf0, 0x82, 0x39}},
    {8, {0x62, 0x24, 0x93, 0x9a, 0x79, 0xf5, 0xf5, 0x93},
     {0x3b, 0x62, 0xa9, 0xba, 0x62, 0x58, 0xf5, 0x61, 0x0f, 0x83, 0xe2, 0x64, 0xf3, 0x14, 0x97, 0xb4}},
    {15, {0xe5, 0x45, 0xbe, 0x49, 0x61, 0xca, 0x29, 0xa1},
     {0x54, 0x93, 0xe9, 0x99, 0x33, 0xb0, 0xa8, 0x11, 0x7e, 0x08, 0xec, 0x0f, 0x97, 0xcf, 0xc3, 0xd9}},
    {63, {0x72, 0x45, 0x06, 0xeb, 0x4c, 0x32, 0x8a, 0x95},
     {0x51, 0x50, 0xd1, 0x77, 0x2f, 0x50, 0x83, 0x4a, 0x50, 0x3e, 0x06, 0x9a, 0x97, 0x3f, 0xbd, 0x7c}},
};

// Lengths 0, 1, 7, 8, 15 and 63 cover the empty message, a tail alone, one full block, and full
// blocks with a tail.
TEST(SipHash, MatchesThePublishedTwoFourVectorsInBothForms) {
    for (const PublishedVector& v : published_2_4) {
        const auto message = reference_message(v.length);
        // The third template argument is the output size in 64-bit words: 1 for the 8-byte form
        // and 2 for the 16-byte form, as the comparisons below show.
        const auto h64 = siphash<2, 4, 1>(std::span<const std::uint8_t>(message), key0, key1);
        const auto h128 = siphash<2, 4, 2>(std::span<const std::uint8_t>(message), key0, key1);
        EXPECT_EQ(le_bytes(h64), std::vector<std::uint8_t>(v.out64.begin(), v.out64.end()))
            << "length " << v.length;
        EXPECT_EQ(le_bytes(h128), std::vector<std::uint8_t>(v.out128.begin(), v.out128.end()))
            << "length " << v.length;
    }
}

std::vector<std::uint8_t> openssl_siphash(std::span<const std::uint8_t> message,
                                          std::span<const std::uint8_t, 16> key, unsigned c,
                                          unsigned d, std::size_t size) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    std::size_t out_size = size;
    // The params hold pointers to out_size, c and d, which stay alive until EVP_MAC_init reads
    // them; the size set here makes OpenSSL give 8 or 16 bytes.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &out_size),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d),
        OSSL_PARAM_construct_end(),
    };
    std::vector<std::uint8_t> out(size);
    std::size_t written = 0;
    const bool ok = EVP_MAC_init(ctx, key.data(), key.size(), params) == 1 &&
                    EVP_MAC_update(ctx, message.data(), message.size()) == 1 &&
                    EVP_MAC_final(ctx, out.data(), &written, out.size()) == 1;
    // Freed before the check, so a failure leaks neither object; on failure the zero-filled buffer
    // is still returned and the test fails through ADD_FAILURE.
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    if (!ok || written != size) ADD_FAILURE() << "OpenSSL SipHash failed";
    return out;
}

TEST(SipHash, OneThreeAgreesWithOpenSslForEveryTailLengthAndTheZeroFirstKey) {
    // k0 = 0 as in the slot function, with a k1 like a table's hash_key.
    const std::uint64_t k1 = 0x9e3779b97f4a7c15ULL;
    // Bytes 0..7 stay zero for k0 = 0, and bytes 8..15 hold k1 lowest byte first, the same layout
    // as the reference key split into key0 and key1.
    std::array<std::uint8_t, 16> key{};
    for (int i = 0; i < 8; ++i) key[8 + i] = std::uint8_t(k1 >> (8 * i));
    // Lengths 0 to 33 give every tail length from 0 to 7 at least four times, across up to four
    // full 8-byte blocks.
    for (std::size_t length = 0; length <= 33; ++length) {
        const auto message = reference_message(length);
        const auto mine128 = siphash<1, 3, 2>(std::span<const std::uint8_t>(message), 0, k1);
        const auto mine64 = siphash<1, 3, 1>(std::span<const std::uint8_t>(message), 0, k1);
        EXPECT_EQ(le_bytes(mine128), openssl_siphash(message, key, 1, 3, 16)) << "length " << length;
        EXPECT_EQ(le_bytes(mine64), openssl_siphash(message, key, 1, 3, 8)) << "length " << length;
    }
    // The length byte wraps at 256.
    const auto long_message = reference_message(300);
    // With 300 bytes, 300 mod 256 = 44 goes into the final block's top byte, so a length kept
    // wider than a byte would give a different hash.
    EXPECT_EQ(le_bytes(siphash<1, 3, 2>(std::span<const std::uint8_t>(long_message), 0, k1)),
              openssl_siphash(long_message, key, 1, 3, 16));
}

}  // namespace
}  // namespace lorvan
