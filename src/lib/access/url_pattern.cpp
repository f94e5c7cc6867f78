#include "access/url_pattern.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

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

std::string join_tokens(std::string_view source, const std::vector<Token>& tokens,
                        std::size_t from, std::size_t to) {
    const std::size_t begin = tokens[from].index;
    const std::size_t end = tokens[to].index;
    return std::string(source.substr(begin, end - begin));
}

std::expected<SplitAddress, std::string> split_address(std::string_view source) {
    auto lenient = tokenize(source, false);
    const std::vector<Token>& tokens = *lenient;
    const std::size_t last = tokens.size() - 1;  // the end token
    SplitAddress split;
    auto& texts = split.texts;
    auto slot = [&](UrlComponent c) -> std::optional<std::string>& {
        return texts[static_cast<std::size_t>(c)];
    };

    // Only characters outside "{...}" separate components.
    std::vector<int> depth(tokens.size(), 0);
    for (std::size_t i = 0, d = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::close && d > 0) --d;
        depth[i] = static_cast<int>(d);
        if (tokens[i].kind == TokenKind::open) ++d;
    }
    auto is_char = [&](std::size_t i, char c) {
        return i < last && depth[i] == 0 && tokens[i].kind == TokenKind::character &&
               tokens[i].value[0] == c;
    };
    auto is_search_prefix = [&](std::size_t i) {
        if (i >= last || depth[i] != 0) return false;
        if (tokens[i].kind == TokenKind::character && tokens[i].value == "?") return true;
        if (tokens[i].kind != TokenKind::modifier || tokens[i].value != "?") return false;
        if (i == 0) return true;
        const TokenKind before = tokens[i - 1].kind;
        return before != TokenKind::name && before != TokenKind::regexp &&
               before != TokenKind::close && before != TokenKind::asterisk;
    };

    std::size_t colon = last;
    for (std::size_t i = 0; i < last; ++i) {
        if (is_char(i, ':')) {
            colon = i;
            break;
        }
        if (is_char(i, '/') || is_char(i, '#') || is_search_prefix(i)) break;
    }
    if (colon == last || colon == 0)
        return std::unexpected("a pattern address needs a scheme, as in \"https://\"");
    slot(UrlComponent::protocol) = join_tokens(source, tokens, 0, colon);

    std::size_t i = colon + 1;
    if (is_char(i, '/') && is_char(i + 1, '/')) {
        i += 2;
        std::size_t end = i;
        while (end < last && !is_char(end, '/') && !is_char(end, '#') && !is_search_prefix(end))
            ++end;
        std::size_t host_from = i;
        for (std::size_t k = i; k < end; ++k)
            if (is_char(k, '@')) host_from = k + 1;
        if (host_from != i) {
            std::size_t password_at = host_from - 1;
            for (std::size_t k = i; k + 1 < host_from; ++k)
                if (is_char(k, ':')) {
                    password_at = k;
                    break;
                }
            slot(UrlComponent::username) = join_tokens(source, tokens, i, password_at);
            if (password_at != host_from - 1)
                slot(UrlComponent::password) =
                    join_tokens(source, tokens, password_at + 1, host_from - 1);
        }
        std::size_t port_at = end;
        int brackets = 0;
        for (std::size_t k = host_from; k < end; ++k) {
            if (is_char(k, '[')) ++brackets;
            else if (is_char(k, ']')) --brackets;
            else if (brackets == 0 && is_char(k, ':')) {
                port_at = k;
                break;
            }
        }
        slot(UrlComponent::hostname) = join_tokens(source, tokens, host_from, port_at);
        slot(UrlComponent::port) =
            port_at == end ? std::string() : join_tokens(source, tokens, port_at + 1, end);
        i = end;
    }
    std::size_t path_end = i;
    while (path_end < last && !is_char(path_end, '#') && !is_search_prefix(path_end)) ++path_end;
    if (path_end > i) slot(UrlComponent::pathname) = join_tokens(source, tokens, i, path_end);
    i = path_end;
    if (is_search_prefix(i)) {
        std::size_t search_end = i + 1;
        while (search_end < last && !is_char(search_end, '#')) ++search_end;
        slot(UrlComponent::search) = join_tokens(source, tokens, i + 1, search_end);
        i = search_end;
    }
    if (is_char(i, '#')) {
        slot(UrlComponent::hash) = join_tokens(source, tokens, i + 1, last);
        if (!slot(UrlComponent::search)) slot(UrlComponent::search) = std::string();
    }
    const bool later_given = slot(UrlComponent::search) || slot(UrlComponent::hash);
    if (!slot(UrlComponent::pathname) && later_given)
        slot(UrlComponent::pathname) =
            default_port(*slot(UrlComponent::protocol)).empty() ? "" : "/";
    return split;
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
    try {
        component.compiled = std::regex(component.regexp, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
        return std::unexpected("the pattern \"" + component.pattern +
                               "\" is not a usable regular expression: " + error.what());
    }
    return component;
}

std::expected<UrlPattern, std::string> compile_url_pattern(std::string_view pattern) {
    auto split = split_address(pattern);
    if (!split) return std::unexpected(split.error());
    const bool has_host = split->texts[static_cast<std::size_t>(UrlComponent::hostname)].has_value();
    UrlPattern result;
    result.source = std::string(pattern);
    for (std::size_t i = 0; i < url_component_count; ++i) {
        std::string text = split->texts[i].value_or("*");
        if (static_cast<UrlComponent>(i) == UrlComponent::port) {
            if (!split->texts[i] && has_host) text.clear();
            const std::string& scheme = *split->texts[0];
            if (text == default_port(scheme)) text.clear();
        }
        auto compiled = compile_url_component(text, static_cast<UrlComponent>(i));
        if (!compiled) return std::unexpected(compiled.error());
        result.components[i] = std::move(*compiled);
    }
    return result;
}

std::optional<UrlPatternMatch> UrlPattern::match(const PageUrl& url) const {
    UrlPatternMatch found;
    for (std::size_t i = 0; i < url_component_count; ++i) {
        const CompiledComponent& component = components[i];
        const std::string& text = component_text(url, i);
        // std::regex recurses once a character or so: a page address of some ten thousand
        // characters would overflow the stack. An address part that long never matches.
        if (text.size() > url_component_match_limit) return std::nullopt;
        std::smatch groups;
        if (!std::regex_match(text, groups, component.compiled)) return std::nullopt;
        for (std::size_t g = 0; g < component.names.size(); ++g)
            found.groups[i][component.names[g]] = groups[g + 1].str();
    }
    return found;
}

bool UrlPattern::matches(std::string_view address) const {
    const std::optional<PageUrl> url = parse_page_url(address);
    return url && match(*url).has_value();
}

}  // namespace lorvan
