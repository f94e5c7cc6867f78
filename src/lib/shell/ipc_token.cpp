/*
 * Makes the per-run IPC token. make_ipc_token fills 16 bytes from getrandom and passes them to
 * z85_encode, which turns each big-endian group of four bytes into five characters of the
 * 85-character alphabet, so the token is 20 characters long.
 */
#include "shell/ipc_token.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "runtime/fatal_error.hpp"

namespace lorvan {
namespace {
constexpr char z85_alphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    // The loop stops before a tail of fewer than four bytes, so such bytes add nothing to the
    // text.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
        char group[5];
        // Base-85 digits are written from the last place backwards; five digits always suffice,
        // since 85^5 exceeds 2^32.
        for (int k = 4; k >= 0; --k) {
            group[k] = z85_alphabet[value % 85];
            value /= 85;
        }
        text.append(group, 5);
    }
    return text;
}

std::string make_ipc_token() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may return fewer bytes than asked, so filling resumes at `filled`, and EINTR
        // simply retries.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            fatal_error(std::string("failed to get random bytes for the ipc token: ") +
                        std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return z85_encode(bytes);
}

}  // namespace lorvan
