// The percent-encode sets of the URL standard, each a superset of the one before it, and
// percent-decoding.
#pragma once

#include <string>
#include <string_view>

namespace lorvan {

enum class EncodeSet {
    c0_control,
    fragment,
    query,
    special_query,
    path,
    userinfo,
    component,
    form_urlencoded,
};

bool in_encode_set(char32_t code_point, EncodeSet set);

// Appends the code point's UTF-8 bytes, each as "%XX" when the code point is in the set.
void append_percent_encoded(std::string& out, char32_t code_point, EncodeSet set);
std::string percent_encode(std::string_view utf8, EncodeSet set);

// "%XX" with two hex digits becomes its byte; any other "%" stays.
std::string percent_decode(std::string_view text);

}  // namespace lorvan
