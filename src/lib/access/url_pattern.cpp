#include "access/url_pattern.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include <re2/re2.h>

#include "access/pattern_regexp.hpp"
#include "access/url_pattern_syntax.hpp"
#include "url/unicode_text.hpp"

namespace lorvan {
namespace {

constexpr std::string_view special_schemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

PatternOptions options_for(UrlComponent which, bool special_path) {
    if (which == UrlComponent::pathname && special_path) return {"/", "/"};
    if (which == UrlComponent::hostname) return {".", ""};
    return {"", ""};
}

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
    return canonical_hash;
}

std::expected<CompiledComponent, std::string> compile_component(std::string_view pattern,
                                                                const PatternOptions& options,
                                                                const EncodingCallback& encode) {
    auto parts = parse_pattern_text(pattern, options, encode);
    if (!parts) return std::unexpected("the pattern \"" + std::string(pattern) + "\" is refused: " + parts.error());
    CompiledComponent component;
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
    for (const PatternPart& part : *parts)
        if (part.kind != PartKind::fixed)
            component.optional_alone.push_back(part.modifier == PartModifier::optional && part.prefix.empty() &&
                                               part.suffix.empty());
    RE2::Options re2_options;
    re2_options.set_encoding(RE2::Options::EncodingUTF8);
    re2_options.set_log_errors(false);
    auto compiled = std::make_shared<const RE2>(component.regexp, re2_options);
    if (!compiled->ok())
        return std::unexpected("the pattern \"" + std::string(pattern) +
                               "\" uses a regular expression that cannot be run in linear time: " +
                               compiled->error());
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

// The URL Pattern standard's constructor-string parser: a state a component, moved on by the
// characters outside "{...}" that begin the next component.
class ConstructorStringParser {
public:
    explicit ConstructorStringParser(std::string_view source)
        : source_(decode_utf8(source)), tokens_(*tokenize_pattern(source_, false)) {}

    std::expected<UrlPatternInit, std::string> parse() {
        while (index_ < tokens_.size()) {
            increment_ = 1;
            if (tokens_[index_].kind == PatternTokenKind::end) {
                if (state_ == State::init) {
                    rewind();
                    if (is_hash_prefix()) change_state(State::hash, 1);
                    else if (is_search_prefix()) change_state(State::search, 1);
                    else change_state(State::pathname, 0);
                    index_ += increment_;
                    continue;
                }
                if (state_ == State::authority) {
                    rewind_and_set(State::hostname);
                    index_ += increment_;
                    continue;
                }
                change_state(State::done, 0);
                break;
            }
            if (group_depth_ > 0) {
                if (tokens_[index_].kind == PatternTokenKind::close) --group_depth_;
                else {
                    index_ += increment_;
                    continue;
                }
            }
            if (tokens_[index_].kind == PatternTokenKind::open) {
                ++group_depth_;
                index_ += increment_;
                continue;
            }
            if (auto stepped = step(); !stepped) return std::unexpected(stepped.error());
            index_ += increment_;
        }
        if (result_.hostname && !result_.port) result_.port = std::string();
        return std::move(result_);
    }

private:
    enum class State { init, protocol, authority, username, password, hostname, port, pathname, search, hash, done };

    std::expected<void, std::string> step() {
        switch (state_) {
        case State::init:
            if (is_char(index_, ':')) rewind_and_set(State::protocol);
            break;
        case State::protocol:
            if (is_char(index_, ':')) {
                auto special = protocol_is_special();
                if (!special) return std::unexpected(special.error());
                special_ = *special;
                State next = State::pathname;
                std::size_t skip = 1;
                if (is_char(index_ + 1, '/') && is_char(index_ + 2, '/')) {
                    next = State::authority;
                    skip = 3;
                } else if (special_) {
                    next = State::authority;
                }
                change_state(next, skip);
            }
            break;
        case State::authority:
            if (is_char(index_, '@')) rewind_and_set(State::username);
            else if (is_char(index_, '/') || is_search_prefix() || is_char(index_, '#')) rewind_and_set(State::hostname);
            break;
        case State::username:
            if (is_char(index_, ':')) change_state(State::password, 1);
            else if (is_char(index_, '@')) change_state(State::hostname, 1);
            break;
        case State::password:
            if (is_char(index_, '@')) change_state(State::hostname, 1);
            break;
        case State::hostname:
            if (is_char(index_, '[')) ++ipv6_depth_;
            else if (is_char(index_, ']')) --ipv6_depth_;
            else if (is_char(index_, ':') && ipv6_depth_ == 0) change_state(State::port, 1);
            else if (is_char(index_, '/')) change_state(State::pathname, 0);
            else if (is_search_prefix()) change_state(State::search, 1);
            else if (is_char(index_, '#')) change_state(State::hash, 1);
            break;
        case State::port:
            if (is_char(index_, '/')) change_state(State::pathname, 0);
            else if (is_search_prefix()) change_state(State::search, 1);
            else if (is_char(index_, '#')) change_state(State::hash, 1);
            break;
        case State::pathname:
            if (is_search_prefix()) change_state(State::search, 1);
            else if (is_char(index_, '#')) change_state(State::hash, 1);
            break;
        case State::search:
            if (is_char(index_, '#')) change_state(State::hash, 1);
            break;
        case State::hash:
        case State::done:
            break;
        }
        return {};
    }

    const PatternToken& token(std::size_t i) const { return tokens_[std::min(i, tokens_.size() - 1)]; }

    // A plain, escaped or invalid character: all separate components; only "{...}" protects one.
    bool is_char(std::size_t i, char32_t c) const {
        const PatternToken& t = token(i);
        return (t.kind == PatternTokenKind::character || t.kind == PatternTokenKind::escaped ||
                t.kind == PatternTokenKind::invalid) &&
               t.value.size() == 1 && t.value[0] == c;
    }
    bool is_hash_prefix() const { return is_char(index_, '#'); }
    // "?" after a name, group or wildcard is that part's modifier, not the query's start.
    bool is_search_prefix() const {
        if (is_char(index_, '?')) return true;
        const PatternToken& t = token(index_);
        if (t.value != U"?") return false;
        if (index_ == 0) return true;
        const PatternTokenKind before = token(index_ - 1).kind;
        return before != PatternTokenKind::name && before != PatternTokenKind::regexp &&
               before != PatternTokenKind::close && before != PatternTokenKind::asterisk;
    }

    std::optional<std::string>& slot(State s) {
        switch (s) {
        case State::protocol: return result_.protocol;
        case State::username: return result_.username;
        case State::password: return result_.password;
        case State::hostname: return result_.hostname;
        case State::port: return result_.port;
        case State::pathname: return result_.pathname;
        case State::search: return result_.search;
        default: return result_.hash;
        }
    }

    std::string component_string() const {
        const std::size_t begin = token(component_start_).index;
        const std::size_t end = token(index_).index;
        return encode_utf8(std::u32string_view(source_).substr(begin, end - begin));
    }

    void rewind() {
        index_ = component_start_;
        increment_ = 0;
    }
    void rewind_and_set(State state) {
        rewind();
        state_ = state;
    }

    static bool in(State s, std::initializer_list<State> set) {
        return std::find(set.begin(), set.end(), s) != set.end();
    }

    void change_state(State next, std::size_t skip) {
        if (!in(state_, {State::init, State::authority, State::done})) slot(state_) = component_string();
        if (state_ != State::init && next != State::done) {
            using enum State;
            if (in(state_, {protocol, authority, username, password}) && in(next, {port, pathname, search, hash}) &&
                !result_.hostname)
                result_.hostname = std::string();
            if (in(state_, {protocol, authority, username, password, hostname, port}) && in(next, {search, hash}) &&
                !result_.pathname)
                result_.pathname = special_ ? "/" : "";
            if (in(state_, {protocol, authority, username, password, hostname, port, pathname}) && next == hash &&
                !result_.search)
                result_.search = std::string();
        }
        state_ = next;
        index_ += skip;
        component_start_ = index_;
        increment_ = 0;
    }

    // Whether the scheme pattern matches one of the special schemes, which imply an authority
    // and a "/" path.
    std::expected<bool, std::string> protocol_is_special() const {
        auto compiled = compile_component(component_string(), {}, canonical_protocol);
        if (!compiled) return std::unexpected(compiled.error());
        return matches_special_scheme(*compiled);
    }

    std::u32string source_;
    std::vector<PatternToken> tokens_;
    UrlPatternInit result_;
    State state_ = State::init;
    std::size_t index_ = 0;
    std::size_t component_start_ = 0;
    std::size_t increment_ = 1;
    std::size_t group_depth_ = 0;
    int ipv6_depth_ = 0;
    bool special_ = false;
};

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
    // The scheme's own port is no port, whatever the case the scheme is written in.
    const auto canonical_scheme = canonical_protocol(*init.protocol);
    const std::string scheme = canonical_scheme ? *canonical_scheme : std::string();
    if (is_special_scheme_text(scheme) && *init.port == default_port(scheme)) init.port = std::string();
    const bool special_path = matches_special_scheme(protocol);
    for (std::size_t i = 1; i < url_component_count; ++i) {
        const auto which = static_cast<UrlComponent>(i);
        const std::string& text = *init_slot(init, i);
        auto compiled = compile_component(text, options_for(which, special_path),
                                          encoder_for(which, *init.hostname, scheme, special_path));
        if (!compiled) return std::unexpected(compiled.error());
        result.components[i] = std::move(*compiled);
    }
    return result;
}

}  // namespace

std::expected<CompiledComponent, std::string> compile_url_component(std::string_view pattern, UrlComponent which) {
    return compile_component(pattern, options_for(which, true), encoder_for(which, pattern, "https", true));
}

std::expected<UrlPattern, std::string> compile_url_pattern(std::string_view pattern) {
    auto init = ConstructorStringParser(pattern).parse();
    if (!init) return std::unexpected(init.error());
    if (!init->protocol) return std::unexpected("a pattern address needs a scheme, as in \"https://\"");
    auto processed = process_url_pattern_init(*init, InitKind::pattern);
    if (!processed) return std::unexpected(processed.error());
    return compile_processed(std::move(*processed), std::string(pattern));
}

std::expected<UrlPattern, std::string> compile_url_pattern(const UrlPatternInit& init) {
    auto processed = process_url_pattern_init(init, InitKind::pattern);
    if (!processed) return std::unexpected(processed.error());
    return compile_processed(std::move(*processed), "");
}

std::expected<PageUrl, std::string> page_url_of_init(const UrlPatternInit& init) {
    auto processed = process_url_pattern_init(init, InitKind::url);
    if (!processed) return std::unexpected(processed.error());
    PageUrl url;
    for (std::size_t i = 0; i < url_component_count; ++i)
        component_text(url, i) = init_slot(*processed, i).value_or("");
    url.has_authority = !url.host.empty();
    return url;
}

std::optional<UrlPatternMatch> UrlPattern::match(const PageUrl& url) const {
    UrlPatternMatch found;
    std::vector<re2::StringPiece> groups;
    for (std::size_t i = 0; i < url_component_count; ++i) {
        const CompiledComponent& component = components[i];
        const std::string& text = component_text(url, i);
        groups.assign(component.names.size() + 1, {});
        if (!component.compiled->Match(text, 0, text.size(), RE2::ANCHOR_BOTH, groups.data(),
                                       static_cast<int>(groups.size())))
            return std::nullopt;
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

bool UrlPattern::matches(std::string_view address) const {
    const std::optional<PageUrl> url = parse_page_url(address);
    return url && match(*url).has_value();
}

}  // namespace lorvan
