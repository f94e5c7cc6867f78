#include "access/url_pattern.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include <re2/re2.h>

namespace lorvan {
namespace {

enum class TokenKind {
    open, close, regexp, name, character, escaped, modifier, asterisk, end
};

struct Token {
    TokenKind kind;
    std::size_t index;  // where the token starts in the pattern
    std::string value;
};

bool is_name_char(unsigned char c, bool first) {
    if (c >= 0x80) return true;  // identifier letters beyond ASCII
    if (c == '$' || c == '_' || std::isalpha(c)) return true;
    return !first && std::isdigit(c);
}

// strict: an unusable ":" or "(" is an error; lenient (splitting a whole address) keeps it a
// plain character, so "https:" and ":8080" split as they should.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view text, bool strict) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '*') {
            tokens.push_back({TokenKind::asterisk, i, "*"});
            ++i;
        } else if (c == '+' || c == '?') {
            tokens.push_back({TokenKind::modifier, i, std::string(1, c)});
            ++i;
        } else if (c == '\\') {
            if (i + 1 == n) {
                if (strict) return std::unexpected("a pattern cannot end with \"\\\"");
                tokens.push_back({TokenKind::character, i, "\\"});
                ++i;
                continue;
            }
            tokens.push_back({TokenKind::escaped, i, std::string(1, text[i + 1])});
            i += 2;
        } else if (c == '{') {
            tokens.push_back({TokenKind::open, i, "{"});
            ++i;
        } else if (c == '}') {
            tokens.push_back({TokenKind::close, i, "}"});
            ++i;
        } else if (c == ':') {
            std::size_t j = i + 1;
            while (j < n && is_name_char(static_cast<unsigned char>(text[j]), j == i + 1)) ++j;
            if (j == i + 1) {
                if (strict) return std::unexpected("a group name is missing after \":\"");
                tokens.push_back({TokenKind::character, i, ":"});
                ++i;
                continue;
            }
            tokens.push_back({TokenKind::name, i, std::string(text.substr(i + 1, j - i - 1))});
            i = j;
        } else if (c == '(') {
            std::size_t depth = 1;
            std::size_t j = i + 1;
            std::string value;
            std::string error;
            if (j < n && text[j] == '?') error = "a regular expression group cannot start with \"?\"";
            while (error.empty() && j < n) {
                const unsigned char d = static_cast<unsigned char>(text[j]);
                if (d >= 0x80) {
                    error = "a regular expression group must be ASCII";
                    break;
                }
                if (d == '\\') {
                    if (j + 1 == n || static_cast<unsigned char>(text[j + 1]) >= 0x80) {
                        error = "a bad escape in a regular expression group";
                        break;
                    }
                    value += text.substr(j, 2);
                    j += 2;
                    continue;
                }
                if (d == ')') {
                    if (--depth == 0) {
                        ++j;
                        break;
                    }
                } else if (d == '(') {
                    ++depth;
                    if (j + 1 == n || text[j + 1] != '?') {
                        error = "capturing groups are not allowed inside a regular expression group";
                        break;
                    }
                }
                value += static_cast<char>(d);
                ++j;
            }
            if (error.empty() && depth != 0) error = "a regular expression group is not closed";
            if (error.empty() && value.empty()) error = "a regular expression group is empty";
            if (!error.empty()) {
                if (strict) return std::unexpected(error);
                tokens.push_back({TokenKind::character, i, "("});
                ++i;
                continue;
            }
            tokens.push_back({TokenKind::regexp, i, value});
            i = j;
        } else {
            tokens.push_back({TokenKind::character, i, std::string(1, c)});
            ++i;
        }
    }
    tokens.push_back({TokenKind::end, n, ""});
    return tokens;
}

enum class PartKind { fixed, regexp, segment_wildcard, full_wildcard };

struct Part {
    PartKind kind;
    std::string value;
    std::string modifier;  // "", "?", "*", "+"
    std::string name;
    std::string prefix;
    std::string suffix;
};

struct ComponentOptions {
    std::string delimiter;
    std::string prefix;
};

ComponentOptions options_for(UrlComponent which) {
    if (which == UrlComponent::pathname) return {"/", "/"};
    if (which == UrlComponent::hostname) return {".", ""};
    return {"", ""};
}

std::string escape_regexp(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::string_view(".+*?^${}()[]|\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string segment_wildcard(const ComponentOptions& options) {
    if (options.delimiter.empty()) return "[\\s\\S]+?";
    return "[^" + escape_regexp(options.delimiter) + "]+?";
}

std::string canonical_fixed(std::string text, UrlComponent which) {
    if (which == UrlComponent::protocol || which == UrlComponent::hostname)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class PatternParser {
public:
    PatternParser(std::vector<Token> tokens, UrlComponent which)
        : tokens_(std::move(tokens)), which_(which), options_(options_for(which)) {}

    std::expected<std::vector<Part>, std::string> parse() {
        while (true) {
            const Token* char_token = take(TokenKind::character);
            const Token* name_token = take(TokenKind::name);
            const Token* regexp_token = take_regexp_or_wildcard(name_token);
            if (name_token || regexp_token) {
                std::string prefix = char_token ? char_token->value : "";
                if (prefix != options_.prefix) {
                    pending_ += prefix;
                    prefix.clear();
                }
                flush_pending();
                const Token* modifier = take(TokenKind::modifier);
                if (!modifier) modifier = take(TokenKind::asterisk);
                if (auto added = add_part(prefix, name_token, regexp_token, "", modifier); !added)
                    return std::unexpected(added.error());
                continue;
            }
            const Token* fixed = char_token ? char_token : take(TokenKind::escaped);
            if (fixed) {
                pending_ += fixed->value;
                continue;
            }
            if (take(TokenKind::open)) {
                std::string prefix = consume_text();
                const Token* inner_name = take(TokenKind::name);
                const Token* inner_regexp = take_regexp_or_wildcard(inner_name);
                std::string suffix = consume_text();
                if (!take(TokenKind::close))
                    return std::unexpected("a \"{\" group is not closed at " + std::to_string(at_index()));
                const Token* modifier = take(TokenKind::modifier);
                if (!modifier) modifier = take(TokenKind::asterisk);
                if (auto added = add_part(prefix, inner_name, inner_regexp, suffix, modifier); !added)
                    return std::unexpected(added.error());
                continue;
            }
            flush_pending();
            if (!take(TokenKind::end))
                return std::unexpected("unexpected \"" + tokens_[next_].value + "\" at " +
                                       std::to_string(at_index()));
            return std::move(parts_);
        }
    }

private:
    std::size_t at_index() const { return tokens_[next_].index; }

    const Token* take(TokenKind kind) {
        if (tokens_[next_].kind != kind) return nullptr;
        return &tokens_[next_++];
    }
    // After a name, "*" is the name's modifier, not a wildcard.
    const Token* take_regexp_or_wildcard(const Token* name_token) {
        if (const Token* t = take(TokenKind::regexp)) return t;
        return name_token ? nullptr : take(TokenKind::asterisk);
    }
    std::string consume_text() {
        std::string text;
        while (const Token* t = tokens_[next_].kind == TokenKind::character ||
                                        tokens_[next_].kind == TokenKind::escaped
                                    ? &tokens_[next_++]
                                    : nullptr)
            text += t->value;
        return text;
    }
    void flush_pending() {
        if (pending_.empty()) return;
        parts_.push_back({PartKind::fixed, canonical_fixed(std::exchange(pending_, {}), which_), "",
                          "", "", ""});
    }

    std::expected<void, std::string> add_part(std::string prefix, const Token* name_token,
                                              const Token* regexp_token, std::string suffix,
                                              const Token* modifier_token) {
        const std::string modifier = modifier_token ? modifier_token->value : "";
        if (!name_token && !regexp_token && modifier.empty()) {
            pending_ += prefix;
            return {};
        }
        flush_pending();
        if (!name_token && !regexp_token) {
            if (prefix.empty()) return {};
            parts_.push_back({PartKind::fixed, canonical_fixed(prefix, which_), modifier, "", "", ""});
            return {};
        }
        std::string value;
        if (!regexp_token) value = segment_wildcard(options_);
        else if (regexp_token->kind == TokenKind::asterisk) value = ".*";
        else value = regexp_token->value;
        PartKind kind = PartKind::regexp;
        if (value == segment_wildcard(options_)) {
            kind = PartKind::segment_wildcard;
            value.clear();
        } else if (value == ".*") {
            kind = PartKind::full_wildcard;
            value.clear();
        }
        std::string name = name_token ? name_token->value : std::to_string(next_number_++);
        if (!names_.insert(name).second)
            return std::unexpected("the group name \"" + name + "\" is used twice");
        parts_.push_back({kind, value, modifier, name, canonical_fixed(prefix, which_),
                          canonical_fixed(suffix, which_)});
        return {};
    }

    std::vector<Token> tokens_;
    UrlComponent which_;
    ComponentOptions options_;
    std::size_t next_ = 0;
    std::size_t next_number_ = 0;
    std::string pending_;
    std::vector<Part> parts_;
    std::set<std::string> names_;
};

std::string generate_regexp(const std::vector<Part>& parts, const ComponentOptions& options,
                            std::vector<std::string>& names) {
    std::string result = "^";
    for (const Part& part : parts) {
        if (part.kind == PartKind::fixed) {
            if (part.modifier.empty()) result += escape_regexp(part.value);
            else result += "(?:" + escape_regexp(part.value) + ")" + part.modifier;
            continue;
        }
        names.push_back(part.name);
        std::string value = part.value;
        if (part.kind == PartKind::segment_wildcard) value = segment_wildcard(options);
        else if (part.kind == PartKind::full_wildcard) value = ".*";
        const bool single = part.modifier.empty() || part.modifier == "?";
        if (part.prefix.empty() && part.suffix.empty()) {
            if (single) result += "(" + value + ")" + part.modifier;
            else result += "((?:" + value + ")" + part.modifier + ")";
            continue;
        }
        const std::string prefix = escape_regexp(part.prefix);
        const std::string suffix = escape_regexp(part.suffix);
        if (single) {
            result += "(?:" + prefix + "(" + value + ")" + suffix + ")" + part.modifier;
            continue;
        }
        result += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value +
                  "))*)" + suffix + ")";
        if (part.modifier == "*") result += "?";
    }
    return result + "$";
}

// Where each component's text lies in a whole pattern address.
struct SplitAddress {
    std::array<std::optional<std::string>, url_component_count> texts;
};

constexpr std::string_view special_schemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

// The URL Pattern standard's constructor-string parser: a state a component, moved on by the
// characters outside "{...}" that begin the next component.
class AddressSplitter {
public:
    explicit AddressSplitter(std::string_view source)
        : source_(source), tokens_(*tokenize(source, false)) {}

    std::expected<SplitAddress, std::string> split() {
        while (index_ < tokens_.size()) {
            increment_ = 1;
            if (tokens_[index_].kind == TokenKind::end) {
                if (state_ == State::init)
                    return std::unexpected("a pattern address needs a scheme, as in \"https://\"");
                if (state_ == State::authority) {
                    rewind_and_set(State::hostname);
                    index_ += increment_;
                    continue;
                }
                change_state(State::done, 0);
                break;
            }
            if (group_depth_ > 0) {
                if (tokens_[index_].kind == TokenKind::close) {
                    --group_depth_;
                } else {
                    index_ += increment_;
                    continue;
                }
            }
            if (tokens_[index_].kind == TokenKind::open) {
                ++group_depth_;
                index_ += increment_;
                continue;
            }
            if (auto stepped = step(); !stepped) return std::unexpected(stepped.error());
            index_ += increment_;
        }
        if (slot(UrlComponent::hostname) && !slot(UrlComponent::port))
            slot(UrlComponent::port) = std::string();
        if (!slot(UrlComponent::protocol) || slot(UrlComponent::protocol)->empty())
            return std::unexpected("a pattern address needs a scheme, as in \"https://\"");
        return std::move(result_);
    }

private:
    enum class State {
        init, protocol, authority, username, password, hostname, port, pathname, search, hash, done
    };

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
            else if (is_char(index_, '/') || is_search_prefix(index_) || is_char(index_, '#'))
                rewind_and_set(State::hostname);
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
            else if (is_search_prefix(index_)) change_state(State::search, 1);
            else if (is_char(index_, '#')) change_state(State::hash, 1);
            break;
        case State::port:
            if (is_char(index_, '/')) change_state(State::pathname, 0);
            else if (is_search_prefix(index_)) change_state(State::search, 1);
            else if (is_char(index_, '#')) change_state(State::hash, 1);
            break;
        case State::pathname:
            if (is_search_prefix(index_)) change_state(State::search, 1);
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

    const Token& token(std::size_t i) const { return tokens_[std::min(i, tokens_.size() - 1)]; }

    // A plain or escaped character: both separate components; only "{...}" protects one.
    bool is_char(std::size_t i, char c) const {
        const Token& t = token(i);
        return (t.kind == TokenKind::character || t.kind == TokenKind::escaped) &&
               t.value.size() == 1 && t.value[0] == c;
    }
    // "?" after a name, group or wildcard is that part's modifier, not the query's start.
    bool is_search_prefix(std::size_t i) const {
        if (is_char(i, '?')) return true;
        const Token& t = token(i);
        if (t.kind != TokenKind::modifier || t.value != "?") return false;
        if (i == 0) return true;
        const TokenKind before = token(i - 1).kind;
        return before != TokenKind::name && before != TokenKind::regexp &&
               before != TokenKind::close && before != TokenKind::asterisk;
    }

    std::optional<std::string>& slot(UrlComponent c) {
        return result_.texts[static_cast<std::size_t>(c)];
    }
    std::optional<std::string>& slot(State s) {
        return slot(static_cast<UrlComponent>(static_cast<int>(s) - static_cast<int>(State::protocol) -
                                              (s > State::authority ? 1 : 0)));
    }

    std::string component_string() const {
        const std::size_t begin = token(component_start_).index;
        const std::size_t end = token(index_).index;
        return std::string(source_.substr(begin, end - begin));
    }

    void rewind_and_set(State state) {
        index_ = component_start_;
        increment_ = 0;
        state_ = state;
    }

    static bool in(State s, std::initializer_list<State> set) {
        return std::find(set.begin(), set.end(), s) != set.end();
    }

    void change_state(State next, std::size_t skip) {
        if (!in(state_, {State::init, State::authority, State::done})) slot(state_) = component_string();
        if (state_ != State::init && next != State::done) {
            using enum State;
            if (in(state_, {protocol, authority, username, password}) &&
                in(next, {port, pathname, search, hash}) && !slot(UrlComponent::hostname))
                slot(UrlComponent::hostname) = std::string();
            if (in(state_, {protocol, authority, username, password, hostname, port}) &&
                in(next, {search, hash}) && !slot(UrlComponent::pathname))
                slot(UrlComponent::pathname) = special_ ? "/" : "";
            if (in(state_, {protocol, authority, username, password, hostname, port, pathname}) &&
                next == hash && !slot(UrlComponent::search))
                slot(UrlComponent::search) = std::string();
        }
        state_ = next;
        index_ += skip;
        component_start_ = index_;
        increment_ = 0;
    }

    // Whether the scheme pattern matches one of the special schemes, which imply an authority
    // and a "/" path.
    std::expected<bool, std::string> protocol_is_special() const;

    std::string_view source_;
    std::vector<Token> tokens_;
    SplitAddress result_;
    State state_ = State::init;
    std::size_t index_ = 0;
    std::size_t component_start_ = 0;
    std::size_t increment_ = 1;
    std::size_t group_depth_ = 0;
    int ipv6_depth_ = 0;
    bool special_ = false;
};

std::expected<bool, std::string> AddressSplitter::protocol_is_special() const {
    auto compiled = compile_url_component(component_string(), UrlComponent::protocol);
    if (!compiled) return std::unexpected(compiled.error());
    return std::any_of(std::begin(special_schemes), std::end(special_schemes),
                       [&](std::string_view scheme) {
                           return RE2::FullMatch(re2::StringPiece(scheme.data(), scheme.size()),
                                                 *compiled->compiled);
                       });
}

const std::string& component_text(const PageUrl& url, std::size_t which) {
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

}  // namespace

std::expected<CompiledComponent, std::string> compile_url_component(std::string_view pattern,
                                                                    UrlComponent which) {
    auto tokens = tokenize(pattern, true);
    if (!tokens) return std::unexpected(tokens.error());
    PatternParser parser(std::move(*tokens), which);
    auto parts = parser.parse();
    if (!parts) return std::unexpected(parts.error());
    CompiledComponent component;
    component.pattern = std::string(pattern);
    component.regexp = generate_regexp(*parts, options_for(which), component.names);
    // Byte by byte, as addresses are compared; errors are reported here, not logged.
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    auto compiled = std::make_shared<const RE2>(component.regexp, options);
    if (!compiled->ok())
        return std::unexpected("the pattern \"" + component.pattern +
                               "\" uses a regular expression that cannot be run in linear time "
                               "(no backreferences or look-around): " + compiled->error());
    if (compiled->NumberOfCapturingGroups() != static_cast<int>(component.names.size()))
        return std::unexpected("the pattern \"" + component.pattern +
                               "\" has a capturing group inside a regular expression group");
    component.compiled = std::move(compiled);
    return component;
}

std::expected<UrlPattern, std::string> compile_url_pattern(std::string_view pattern) {
    auto split = AddressSplitter(pattern).split();
    if (!split) return std::unexpected(split.error());
    UrlPattern result;
    result.source = std::string(pattern);
    for (std::size_t i = 0; i < url_component_count; ++i) {
        std::string text = split->texts[i].value_or("*");
        if (static_cast<UrlComponent>(i) == UrlComponent::port &&
            text == default_port(*split->texts[0]))
            text.clear();
        auto compiled = compile_url_component(text, static_cast<UrlComponent>(i));
        if (!compiled) return std::unexpected(compiled.error());
        result.components[i] = std::move(*compiled);
    }
    return result;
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
        for (std::size_t g = 0; g < component.names.size(); ++g) {
            const re2::StringPiece& taken = groups[g + 1];  // no data: an optional group not taken
            found.groups[i][component.names[g]] =
                taken.data() ? std::string(taken.data(), taken.size()) : std::string();
        }
    }
    return found;
}

bool UrlPattern::matches(std::string_view address) const {
    const std::optional<PageUrl> url = parse_page_url(address);
    return url && match(*url).has_value();
}

}  // namespace lorvan
