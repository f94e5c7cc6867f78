// The regular-expression groups of URL patterns are ECMAScript expressions (the "v" flag); they
// run on RE2. This turns one into RE2's syntax with the same meaning on address components, or
// says why it cannot: syntax ECMAScript refuses, or a feature RE2 does not have.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace lorvan {

std::expected<std::string, std::string> translate_pattern_regexp(std::string_view expression);

}  // namespace lorvan
