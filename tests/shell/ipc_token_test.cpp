/*
 * Checks the IPC token helpers. Fixed byte groups must encode to fixed Z85 text, where each four
 * bytes become five characters, so eight bytes give ten. Tokens drawn one after another must each
 * be twenty characters from that alphabet, and all of them must differ.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/ipc_token.hpp"

namespace lorvan {
namespace {

TEST(IpcToken, Z85EncodesFourByteGroupsBigEndian) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    const Case cases[] = {
        {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        {{0, 0, 0, 0}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
    };
    for (const Case& c : cases) EXPECT_EQ(z85_encode(c.bytes), c.text);
}

TEST(IpcToken, IsTwentyZ85CharactersFreshEachTime) {
    const std::string alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    std::set<std::string> seen;
    // Eight tokens landing in a set of size eight means none repeated; a fixed or reused token
    // would shrink the set.
    for (int i = 0; i < 8; ++i) {
        const std::string token = make_ipc_token();
        ASSERT_EQ(token.size(), 20u);
        EXPECT_EQ(token.find_first_not_of(alphabet), std::string::npos) << token;
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace lorvan
