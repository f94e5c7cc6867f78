/*
 * Checks the debug text forms. quoted_debug_form quotes and escapes a string, debug_form renders
 * an OsError as its number, kind and system message, and debug_text picks a form for a value of
 * any type.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/debug_form.hpp"
#include "runtime/os_error.hpp"

namespace lorvan {
namespace {

TEST(DebugForm, QuotesAndEscapesTexts) {
    const struct {
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines\tand\r", "\"two\\nlines\\tand\\r\""},
        {std::string_view("\x01\x1f\x7f", 3), "\"\\u{1}\\u{1f}\\u{7f}\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted_debug_form(c.text), c.expected) << c.text;
}

TEST(DebugForm, OsErrorGivesCodeKindAndSystemText) {
    const struct {
        int code;
        std::string_view expected;
    } cases[] = {
        {EAGAIN, "Os { code: 11, kind: WouldBlock, message: \"Resource temporarily unavailable\" }"},
        {ENOMEM, "Os { code: 12, kind: OutOfMemory, message: \"Cannot allocate memory\" }"},
        {EINVAL, "Os { code: 22, kind: InvalidInput, message: \"Invalid argument\" }"},
        {EPERM, "Os { code: 1, kind: PermissionDenied, message: \"Operation not permitted\" }"},
        {ENOTSOCK, "Os { code: 88, kind: Uncategorized, message: \"Socket operation on non-socket\" }"},
    };
    // The numbers are the Linux errno values, and ENOTSOCK, which has no kind of its own, shows as
    // Uncategorized.
    for (const auto& c : cases) EXPECT_EQ(debug_form(OsError{c.code}), c.expected);
}

struct WithMessage {
    std::string message() const { return "from message()"; }
};

// The order of choice is the type's own debug_form, then the quoted text for a string, then the
// quoted result of message().
TEST(DebugForm, ChoosesTheErrorTypesOwnFormThenTextThenMessage) {
    EXPECT_EQ(debug_text(OsError{EINVAL}), debug_form(OsError{EINVAL}));
    EXPECT_EQ(debug_text(std::string("bad \"thing\"")), "\"bad \\\"thing\\\"\"");
    EXPECT_EQ(debug_text(WithMessage{}), "\"from message()\"");
}

}  // namespace
}  // namespace lorvan
