// A whole pattern address ("https://*.example.com:8080/books/:id?q#h") split into the pattern
// texts of its components, as the URL Pattern standard's constructor-string parser splits it: a
// state a component, moved on by the characters outside "{...}" that begin the next component.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "access/url_pattern_canonical.hpp"

namespace lorvan {

// Whether a scheme pattern matches one of the special schemes, which imply an authority and a
// "/" path; or why the scheme pattern does not compile.
using SchemeIsSpecial = std::function<std::expected<bool, std::string>(std::string_view scheme_pattern)>;

// Components the text does not reach stay unset.
std::expected<UrlPatternInit, std::string> split_pattern_address(std::string_view pattern,
                                                                 const SchemeIsSpecial& is_special);

}  // namespace lorvan
