/*
 * Splits a URL pattern string into its parts, from protocol to hash, by walking the pattern's
 * tokens through a state machine. Each state collects tokens from component_start_ until a
 * separator moves it on. At that point change_state stores the text and fills in the parts the
 * pattern skipped. When the parser cannot yet tell what it is reading, rewind sends it back to the
 * part's start to scan again under another state. Tokens inside "{...}" never separate parts, and
 * the is_special callback decides whether a scheme implies an authority.
 */
#include "access/pattern_address_split.hpp"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "access/url_pattern_syntax.hpp"
#include "url/unicode_text.hpp"

namespace lorvan {
namespace {

class ConstructorStringParser {
public:
    ConstructorStringParser(std::string_view source, const SchemeIsSpecial& is_special)
        : source_(decode_utf8(source)), tokens_(*tokenize_pattern(source_, false)), is_special_(is_special) {}

    std::expected<UrlPatternInit, std::string> parse() {
        while (index_ < tokens_.size()) {
            // increment_ goes back to 1 on each pass. rewind and change_state set it to 0, so the
            // loop does not step past the position they chose.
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
                // Inside a group every token except a close is skipped. The close lowers the depth
                // and is then stepped like any other token.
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
        // A pattern that names a host but no port gets an empty port rather than none.
        if (result_.hostname && !result_.port) result_.port = std::string();
        return std::move(result_);
    }

private:
    enum class State { init, protocol, authority, username, password, hostname, port, pathname, search, hash, done };

    std::expected<void, std::string> step() {
        switch (state_) {
        case State::init:
            // The scheme is known only once ":" appears, so init scans ahead and then rewinds to
            // read the same text again as the protocol.
            if (is_char(index_, ':')) rewind_and_set(State::protocol);
            break;
        case State::protocol:
            if (is_char(index_, ':')) {
                auto special = protocol_is_special();
                if (!special) return std::unexpected(special.error());
                special_ = *special;
                State next = State::pathname;
                std::size_t skip = 1;
                // "//" after the scheme opens an authority and is skipped along with the ":". A
                // special scheme implies an authority anyway, so "https:host" also reads "host"
                // that way; a scheme the callback calls not special goes straight to the pathname.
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
            // Authority only looks ahead: "@" shows there is userinfo, while "/", "?" or "#" shows
            // there is none. In both cases the text is scanned again from its start in the right
            // state.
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
            // Bracket depth keeps the colons of "[::1]" inside the hostname, so only a ":" outside
            // brackets starts the port.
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

    // An index past the end is clamped to the last token, so lookahead at index_ + 1 or index_ + 2
    // near the end reads that token.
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
        // A "?" of another token kind starts the search only when it does not follow a name,
        // regexp, group close or "*". In those places it marks the part as optional, so "/:id?"
        // keeps its "?" in the pathname.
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
    std::expected<bool, std::string> protocol_is_special() const { return is_special_(component_string()); }

    // Declared before tokens_ because the constructor tokenizes source_, and members are
    // initialized in declaration order.
    std::u32string source_;
    std::vector<PatternToken> tokens_;
    UrlPatternInit result_;
    State state_ = State::init;
    std::size_t index_ = 0;
    std::size_t component_start_ = 0;
    std::size_t increment_ = 1;
    std::size_t group_depth_ = 0;
    int ipv6_depth_ = 0;
    // A reference to the caller's callback, so the parser must not outlive it.
    // split_pattern_address meets this by building the parser and running parse in the same
    // expression.
    const SchemeIsSpecial& is_special_;
    bool special_ = false;
};

}  // namespace

std::expected<UrlPatternInit, std::string> split_pattern_address(std::string_view pattern,
                                                                 const SchemeIsSpecial& is_special) {
    return ConstructorStringParser(pattern, is_special).parse();
}

}  // namespace lorvan
