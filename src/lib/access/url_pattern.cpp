/*
 * Compiles pattern addresses into one RE2 expression per URL component and matches page addresses
 * against them. A pattern string is split by split_pattern_address, whose callback compiles the
 * protocol to learn whether it can match a special scheme. The split result, or an init given
 * directly, then goes through process_url_pattern_init and compile_processed. compile_processed
 * compiles the protocol first, because it picks the path options and encoders for every other
 * component. Matching walks the eight components in enum order and gives up at the first one that
 * does not match in full.
 */
#include "access/url_pattern.hpp"

#include <algorithm>
#include <utility>

#include <re2/re2.h>

#include "access/pattern_address_split.hpp"
#include "access/pattern_regexp.hpp"
#include "access/url_pattern_syntax.hpp"

namespace lorvan {
namespace {

// A compiled protocol that fully matches any of these, as "*" or "http{s}?" do, makes the pathname
// compile as a special, "/"-segmented path.
constexpr std::string_view special_schemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

PatternOptions options_for(UrlComponent which, bool special_path) {
    if (which == UrlComponent::pathname && special_path) return {"/", "/"};
    if (which == UrlComponent::hostname) return {".", ""};
    return {"", ""};
}

// A hostname pattern opening with "[", "{[" or an escaped "\\[" has its fixed texts checked as an
// IPv6 literal rather than parsed as a host name.
bool is_ipv6_pattern(std::string_view hostname) {
    return hostname.starts_with("[") || hostname.starts_with("{[") || hostname.starts_with("\\[");
}

EncodingCallback encoder_for(UrlComponent which, std::string_view hostname_pattern, std::string protocol,
                             bool special_path) {
    switch (which) {
    case UrlComponent::protocol: return canonical_protocol;
    case UrlComponent::username: return canonical_username;
    case UrlComponent::password: return canonical_password;
    case UrlComponent::hostname:
        if (is_ipv6_pattern(hostname_pattern)) return canonical_ipv6_hostname;
        // The protocol is copied into the lambda because canonical_hostname reads a host of a
        // non-special scheme as opaque text.
        return [protocol](std::string_view v) { return canonical_hostname(v, protocol); };
    // The fixed texts of a port pattern are read without the scheme: "80{20}?" keeps its "80".
    case UrlComponent::port:
        return [](std::string_view v) { return canonical_port(v, ""); };
    case UrlComponent::pathname:
        if (special_path) return canonical_pathname;
        return canonical_opaque_pathname;
    case UrlComponent::search: return canonical_search;
    case UrlComponent::hash: return canonical_hash;
    }
    // Reached only for a value outside the enum.
    return canonical_hash;
}

std::expected<CompiledComponent, std::string> compile_component(std::string_view pattern,
                                                                const PatternOptions& options,
                                                                const EncodingCallback& encode) {
    auto parts = parse_pattern_text(pattern, options, encode);
    if (!parts) return std::unexpected("the pattern \"" + std::string(pattern) + "\" is refused: " + parts.error());
    CompiledComponent component;
    // The canonical text is generated before the loop below rewrites regexp bodies, so it keeps
    // each body as written.
    component.pattern = generate_pattern_text(*parts, options);
    for (PatternPart& part : *parts) {
        if (part.kind != PartKind::regexp) continue;
        component.has_regexp_groups = true;
        auto translated = translate_pattern_regexp(part.value);
        if (!translated)
            return std::unexpected("the pattern \"" + std::string(pattern) + "\" has the regular expression \"" +
                                   part.value + "\", which " + translated.error());
        part.value = std::move(*translated);
    }
    component.regexp = generate_regexp(*parts, options, component.names);
    // One entry per non-fixed part, read by match() at the same index as names.
    for (const PatternPart& part : *parts)
        if (part.kind != PartKind::fixed)
            component.optional_alone.push_back(part.modifier == PartModifier::optional && part.prefix.empty() &&
                                               part.suffix.empty());
    RE2::Options re2_options;
    re2_options.set_encoding(RE2::Options::EncodingUTF8);
    // A refused expression is reported through the returned error rather than logged by RE2.
    re2_options.set_log_errors(false);
    auto compiled = std::make_shared<const RE2>(component.regexp, re2_options);
    if (!compiled->ok())
        return std::unexpected("the pattern \"" + std::string(pattern) +
                               "\" uses a regular expression that cannot be run in linear time: " +
                               compiled->error());
    // Each generated group adds one capture, so any extra capture comes from a user regexp body;
    // it would shift the positions match() reads by index.
    if (compiled->NumberOfCapturingGroups() != static_cast<int>(component.names.size()))
        return std::unexpected("the pattern \"" + std::string(pattern) +
                               "\" has a capturing group inside a regular expression group");
    component.compiled = std::move(compiled);
    return component;
}

bool matches_special_scheme(const CompiledComponent& protocol) {
    return std::any_of(std::begin(special_schemes), std::end(special_schemes), [&](std::string_view scheme) {
        return RE2::FullMatch(re2::StringPiece(scheme.data(), scheme.size()), *protocol.compiled);
    });
}

// The cases must follow UrlComponent's order, which is also the index into components; as a
// template it serves both const and mutable PageUrl.
template <class Page>
auto& component_text(Page& url, std::size_t which) {
    switch (static_cast<UrlComponent>(which)) {
    case UrlComponent::protocol: return url.scheme;
    case UrlComponent::username: return url.username;
    case UrlComponent::password: return url.password;
    case UrlComponent::hostname: return url.host;
    case UrlComponent::port: return url.port;
    case UrlComponent::pathname: return url.path;
    case UrlComponent::search: return url.query;
    case UrlComponent::hash: return url.fragment;
    }
    return url.scheme;
}

// The slot order must match UrlComponent's order; which must be below url_component_count.
std::optional<std::string>& init_slot(UrlPatternInit& init, std::size_t which) {
    std::optional<std::string>* slots[] = {&init.protocol, &init.username, &init.password, &init.hostname,
                                           &init.port,     &init.pathname, &init.search,   &init.hash};
    return *slots[which];
}

std::expected<UrlPattern, std::string> compile_processed(UrlPatternInit init, std::string source) {
    for (std::size_t i = 0; i < url_component_count; ++i)
        if (!init_slot(init, i)) init_slot(init, i) = "*";
    UrlPattern result;
    result.source = std::move(source);
    auto& protocol = result.components[static_cast<std::size_t>(UrlComponent::protocol)];
    auto compiled_protocol = compile_component(*init.protocol, {}, canonical_protocol);
    if (!compiled_protocol) return std::unexpected(compiled_protocol.error());
    protocol = std::move(*compiled_protocol);
    // A protocol of fixed text names the scheme, its escapes ("http\+") read as what they stand
    // for; the scheme's own port is then no port, whatever the case the scheme is written in.
    std::string fixed_scheme;
    // Only a protocol with no groups names one scheme: "http\+s" gives "http+s", while "http*"
    // leaves fixed_scheme empty, so no port is dropped below.
    if (protocol.names.empty())
        for (std::size_t i = 0; i < init.protocol->size(); ++i) {
            if ((*init.protocol)[i] == '\\' && i + 1 < init.protocol->size()) ++i;
            fixed_scheme += (*init.protocol)[i];
        }
    const auto canonical_scheme = canonical_protocol(fixed_scheme);
    const std::string scheme = canonical_scheme ? *canonical_scheme : std::string();
    // With "https" and port "443" equal to its default, the port pattern becomes empty and matches
    // only addresses with no port.
    if (is_special_scheme_text(scheme) && *init.port == default_port(scheme)) init.port = std::string();
    const bool special_path = matches_special_scheme(protocol);
    // Starts at 1 because the protocol is already compiled.
    for (std::size_t i = 1; i < url_component_count; ++i) {
        const auto which = static_cast<UrlComponent>(i);
        const std::string& text = *init_slot(init, i);
        // Each component is compiled with the original text of the hostname pattern, so its IPv6
        // check sees the pattern and not its canonical form.
        auto compiled = compile_component(text, options_for(which, special_path),
                                          encoder_for(which, *init.hostname, scheme, special_path));
        if (!compiled) return std::unexpected(compiled.error());
        result.components[i] = std::move(*compiled);
    }
    return result;
}

}  // namespace

std::expected<CompiledComponent, std::string> compile_url_component(std::string_view pattern, UrlComponent which) {
    // Compiled as if under "https", so hosts and paths take special-scheme canonical forms.
    return compile_component(pattern, options_for(which, true), encoder_for(which, pattern, "https", true));
}

std::expected<UrlPattern, std::string> compile_url_pattern(std::string_view pattern) {
    auto init = split_pattern_address(pattern, [](std::string_view protocol) -> std::expected<bool, std::string> {
        auto compiled = compile_component(protocol, {}, canonical_protocol);
        if (!compiled) return std::unexpected(compiled.error());
        return matches_special_scheme(*compiled);
    });
    if (!init) return std::unexpected(init.error());
    // A split that yields no protocol is refused rather than left to match any scheme.
    if (!init->protocol) return std::unexpected("a pattern address needs a scheme, as in \"https://\"");
    auto processed = process_url_pattern_init(*init, InitKind::pattern);
    if (!processed) return std::unexpected(processed.error());
    return compile_processed(std::move(*processed), std::string(pattern));
}

std::expected<UrlPattern, std::string> compile_url_pattern(const UrlPatternInit& init) {
    auto processed = process_url_pattern_init(init, InitKind::pattern);
    if (!processed) return std::unexpected(processed.error());
    // A pattern built from components has no source text.
    return compile_processed(std::move(*processed), "");
}

std::expected<PageUrl, std::string> page_url_of_init(const UrlPatternInit& init) {
    auto processed = process_url_pattern_init(init, InitKind::url);
    if (!processed) return std::unexpected(processed.error());
    PageUrl url;
    for (std::size_t i = 0; i < url_component_count; ++i)
        component_text(url, i) = init_slot(*processed, i).value_or("");
    // has_authority is derived only from a non-empty host.
    url.has_authority = !url.host.empty();
    return url;
}

std::optional<UrlPatternMatch> UrlPattern::match(const PageUrl& url) const {
    UrlPatternMatch found;
    // Slot 0 receives the whole match; group g sits at slot g + 1.
    std::vector<re2::StringPiece> groups;
    for (std::size_t i = 0; i < url_component_count; ++i) {
        const CompiledComponent& component = components[i];
        const std::string& text = component_text(url, i);
        groups.assign(component.names.size() + 1, {});
        if (!component.compiled->Match(text, 0, text.size(), RE2::ANCHOR_BOTH, groups.data(),
                                       static_cast<int>(groups.size())))
            return std::nullopt;
        // inputs is set only for components that matched, and only a full match is returned.
        found.inputs[i] = text;
        for (std::size_t g = 0; g < component.names.size(); ++g) {
            const re2::StringPiece& taken = groups[g + 1];  // no data: an optional group not taken
            // ECMAScript refuses an empty pass of "(...)?", so such a group is not taken.
            const bool not_taken = !taken.data() || (taken.empty() && component.optional_alone[g]);
            found.groups[i][component.names[g]] =
                not_taken ? std::nullopt : std::optional<std::string>(std::string(taken.data(), taken.size()));
        }
    }
    return found;
}

bool UrlPattern::matches(const PageUrl& url) const {
    for (std::size_t i = 0; i < url_component_count; ++i)
        if (!RE2::FullMatch(component_text(url, i), *components[i].compiled)) return false;
    return true;
}

bool UrlPattern::matches(std::string_view address) const {
    // An address that does not parse matches no pattern.
    const std::optional<PageUrl> url = parse_page_url(address);
    return url && matches(*url);
}

}  // namespace lorvan
