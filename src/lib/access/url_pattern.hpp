// Address patterns as the URL Pattern standard defines them ("https://*.example.com/books/:id",
// "(\\d+)", "{/x}?"), compiled once into one regular expression a component. Fixed texts take
// the canonical form the address parser gives them, so a pattern compares with addresses as the
// web view reads them. The expressions run on RE2, in linear time: the address is the calling
// page's, so no match may backtrack. The compiled form is immutable, so grants share it.
#pragma once

#include <array>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/page_url.hpp"
#include "access/url_pattern_canonical.hpp"

namespace re2 {
class RE2;
}

namespace lorvan {

enum class UrlComponent { protocol, username, password, hostname, port, pathname, search, hash };
inline constexpr std::size_t url_component_count = 8;

struct CompiledComponent {
    std::string pattern;              // the component's canonical pattern text
    std::string regexp;               // what it compiled to, "^...$"
    std::vector<std::string> names;   // group names in order (numbers for unnamed groups)
    std::vector<bool> optional_alone;  // per group: "(...)?" with no prefix or suffix
    bool has_regexp_groups = false;
    std::shared_ptr<const re2::RE2> compiled;
};

struct UrlPatternMatch {
    std::array<std::string, url_component_count> inputs;
    // Per component: group name to the matched text; none for an optional group not taken.
    std::array<std::map<std::string, std::optional<std::string>>, url_component_count> groups;
};

struct UrlPattern {
    std::string source;
    std::array<CompiledComponent, url_component_count> components;

    const CompiledComponent& component(UrlComponent which) const {
        return components[static_cast<std::size_t>(which)];
    }
    // With every group's text. Filling K groups makes RE2 carry K pairs of positions through
    // the whole text, so a yes or no is asked of matches(), which takes none.
    std::optional<UrlPatternMatch> match(const PageUrl& url) const;
    bool matches(const PageUrl& url) const;
    bool matches(std::string_view address) const;
};

// One component's pattern text, canonicalised as a component of a special-scheme address
// (hosts to ASCII, paths with "/" segments) and turned into "^...$" with its group names.
std::expected<CompiledComponent, std::string> compile_url_component(std::string_view pattern,
                                                                    UrlComponent which);

// A whole pattern address, split into its components the way the URL Pattern standard splits a
// constructor string: components it leaves out match anything, except that a pattern naming
// its scheme's later parts pins the earlier ones it skips ("foo:?q" has an empty host, port and
// path; a host without a port means no port).
std::expected<UrlPattern, std::string> compile_url_pattern(std::string_view pattern);

// A pattern given as components; those left out match anything.
std::expected<UrlPattern, std::string> compile_url_pattern(const UrlPatternInit& init);

// An address given as components, canonicalised as the standard does before matching.
std::expected<PageUrl, std::string> page_url_of_init(const UrlPatternInit& init);

}  // namespace lorvan
