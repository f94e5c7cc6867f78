// URL patterns. The first byte picks the mode, then the text before the first 0xFF and the rest:
// even: compile the first as a pattern and match the second as an address (no fault, and the
//   two ways of matching agree);
// odd: the first is a page address; a pattern is written from it with every component given as
//   escaped literal text, and the second address must match it exactly when every component
//   the pattern names is the same in both.
#include <array>
#include <string>

#include "access/url_pattern.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace lorvan;

// Literal text inside "{...}": the group keeps the constructor string from splitting on it,
// the escapes keep the component parser from reading pattern syntax.
std::string literal(std::string_view text) {
    std::string out = "{";
    for (char c : text) {
        if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out + "}";
}

bool special(std::string_view scheme) {
    for (std::string_view s : {"ftp", "file", "http", "https", "ws", "wss"})
        if (scheme == s) return true;
    return false;
}

const std::string& part(const PageUrl& url, std::size_t which) {
    const std::array<const std::string*, url_component_count> parts = {
        &url.scheme, &url.username, &url.password, &url.host,
        &url.port,   &url.path,     &url.query,    &url.fragment};
    return *parts[which];
}

// The pattern for `page` and the components it names, or nothing where a constructor string
// cannot say the address (a special scheme without "//", a special scheme's empty path).
struct Written {
    std::string pattern;
    std::array<bool, url_component_count> named{};
};

std::optional<Written> write_pattern(const PageUrl& page) {
    if (special(page.scheme) && (!page.has_authority || page.path.empty())) return std::nullopt;
    Written w;
    for (char c : page.scheme) {
        if (c == '+') w.pattern += '\\';
        w.pattern += c;
    }
    w.pattern += ':';
    w.named.fill(true);
    if (page.has_authority) {
        w.pattern += "//" + literal(page.username) + ":" + literal(page.password) + "@" +
                     literal(page.host) + ":" + literal(page.port);
        if (!page.path.empty()) w.pattern += "/" + literal(page.path.substr(1));
    } else {
        // Without "//" the standard leaves the user name and password open.
        w.named[static_cast<std::size_t>(UrlComponent::username)] = false;
        w.named[static_cast<std::size_t>(UrlComponent::password)] = false;
        w.pattern += literal(page.path);
    }
    // "?" after "}" would be the group's modifier; escaped, it still starts the query.
    w.pattern += "\\?" + literal(page.query) + "#" + literal(page.fragment);
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto [first, second] = fuzz::split_at_ff(fuzz::as_text(data + 1, size - 1));
    if (data[0] % 2 == 0) {
        const auto pattern = compile_url_pattern(first);
        if (!pattern) {
            FUZZ_CHECK(!pattern.error().empty());
            return 0;
        }
        const auto url = parse_page_url(second);
        FUZZ_CHECK(pattern->matches(second) == (url && pattern->match(*url).has_value()));
        return 0;
    }
    const auto page = parse_page_url(first);
    const auto other = parse_page_url(second);
    if (!page || !other) return 0;
    const auto written = write_pattern(*page);
    if (!written) return 0;
    const auto pattern = compile_url_pattern(written->pattern);
    FUZZ_CHECK(pattern.has_value());
    FUZZ_CHECK(pattern->matches(first));
    bool same = true;
    for (std::size_t i = 0; i < url_component_count; ++i)
        if (written->named[i] && part(*page, i) != part(*other, i)) same = false;
    FUZZ_CHECK(pattern->matches(second) == same);
    return 0;
}
