/*
 * Implements the URL standard's basic parser as a state machine fed one code point at a time.
 * parse_address decodes the UTF-8 input, trims code points up to U+0020 from both ends and removes
 * tabs and newlines, then runs a Parser from scheme_start into a fresh Url with an optional base.
 * parse_address_part runs the same Parser on an existing Url from a given override state, without
 * trimming. The Parser keeps a signed pointer that states move back to re-read a character in the
 * next state or forward to skip one. Each step returns an error, false to go on, or true to stop
 * early.
 */
#include "url/parse_address.hpp"

#include "url/parse_host.hpp"
#include "url/percent_encoding.hpp"
#include "url/scheme_rules.hpp"
#include "url/unicode_text.hpp"

namespace lorvan {
namespace {

using State = UrlParserState;
// Marks the position past the end of the input; it lies above every Unicode code point, so no test
// for a real character matches it.
constexpr char32_t eof = 0xFFFFFFFF;

bool is_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
char32_t lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// This overload checks code points (the file host buffer), and the one below checks the bytes of
// an encoded path segment; both accept "|" as well as ":" after the letter.
bool is_windows_drive_letter(std::u32string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}
// The rest of the input begins with a drive letter that ends there or at "/", "\", "?" or "#".
bool starts_with_windows_drive_letter(std::u32string_view s) {
    // So "C:/x" and "C:" qualify, while "C:x" and "CC:" do not.
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    if (s.size() == 2) return true;
    const char32_t c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

// Only a is lower-cased, so b must already be lower-case: "%2E" matches "%2e" but not the reverse.
bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
    return true;
}
// Dots may be percent-encoded in either case, so ".%2E" counts as "..".
bool is_single_dot(std::string_view s) { return s == "." || ascii_iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
    return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") || ascii_iequals(s, "%2e%2e");
}

// Drops the last path segment, except that a file path holding only a normalized drive letter such
// as "C:" keeps it; an empty path stays empty.
void shorten_path(Url& url) {
    if (url.scheme == "file" && url.path.size() == 1 && is_normalized_windows_drive_letter(url.path[0])) return;
    if (!url.path.empty()) url.path.pop_back();
}

// With trim, controls and spaces are cut from both ends; tab, LF and CR are removed everywhere in
// any case, so " a\tb\n " becomes "ab".
std::u32string prepare_input(std::string_view text, bool trim) {
    std::u32string input = decode_utf8(text);
    if (trim) {
        std::size_t end = input.size();
        while (end > 0 && input[end - 1] <= 0x20) --end;
        input.erase(end);
        std::size_t begin = 0;
        while (begin < input.size() && input[begin] <= 0x20) ++begin;
        if (begin > 0) input.erase(0, begin);
    }
    if (input.find_first_of(U"\t\n\r") != std::u32string::npos)
        std::erase_if(input, [](char32_t c) { return c == '\t' || c == '\n' || c == '\r'; });
    return input;
}

// "Return" in the standard's steps: done with no error, whether or not the address changed.
struct Done {};

// Holds the position, buffers and flags for a single pass over one input, writing into the
// caller's Url as it goes.
class Parser {
public:
    // special_ is taken from the address's current scheme, which matters for part rewrites where
    // the scheme is already set.
    Parser(std::u32string input, Url& url, const Url* base, std::optional<State> state_override)
        : input_(std::move(input)), url_(url), base_(base), override_(state_override),
          state_(state_override.value_or(State::scheme_start)), special_(is_special_scheme(url.scheme)) {}

    // After each step the pointer advances by one, so a step that backs up one position makes the
    // next step re-read the same position, and -1 restarts at 0. At the end, eof keeps being fed
    // until a step handles it without backing up, so a state that passes eof on still lets the
    // next state see it.
    std::expected<void, std::string> run() {
        const long n = static_cast<long>(input_.size());
        for (;; ++pointer_) {
            const char32_t c = pointer_ < n && pointer_ >= 0 ? input_[pointer_] : eof;
            auto step_result = step(c);
            if (!step_result) return std::unexpected(step_result.error());
            if (*step_result) return {};
            if (c == eof && pointer_ >= n) return {};
        }
    }

private:
    using Step = std::expected<bool, std::string>;  // true: stop now
    static Step fail(std::string why) { return std::unexpected(std::move(why)); }

    // Peeks at what follows the current code point; it is empty when the current one is the last
    // or past the end.
    std::u32string_view remaining() const {
        const std::size_t next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() ? std::u32string_view(input_).substr(next) : std::u32string_view{};
    }
    std::u32string_view from_pointer() const {
        const std::size_t at = static_cast<std::size_t>(pointer_);
        return at < input_.size() ? std::u32string_view(input_).substr(at) : std::u32string_view{};
    }
    bool special() const { return special_; }
    // Every scheme change in the parser goes through here, so special_ keeps up with url_.scheme.
    void set_scheme(std::string scheme) {
        url_.scheme = std::move(scheme);
        special_ = is_special_scheme(url_.scheme);
    }
    bool is_slash(char32_t c) const { return c == '/' || (special() && c == '\\'); }

    Step step(char32_t c) {
        switch (state_) {
        // Without an override, a first character that is not a letter is re-read in no_scheme, so
        // the whole input is treated as relative.
        case State::scheme_start:
            if (is_alpha(c)) {
                buffer_ += lower(c);
                state_ = State::scheme;
            } else if (!override_) {
                state_ = State::no_scheme;
                --pointer_;
            } else {
                return fail("a scheme must start with a letter");
            }
            return false;

        case State::scheme:
            if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
                buffer_ += lower(c);
                return false;
            }
            if (c == ':') {
                const std::string scheme = encode_utf8(buffer_);
                // A scheme rewrite stops and leaves the address untouched in three cases: it would
                // switch between special and non-special, turn an address with credentials or a
                // port into file, or leave file with an empty host.
                if (override_) {
                    if (is_special_scheme(url_.scheme) != is_special_scheme(scheme)) return true;
                    if ((url_.has_credentials() || url_.port) && scheme == "file") return true;
                    if (url_.scheme == "file" && url_.host && url_.host->empty()) return true;
                }
                set_scheme(scheme);
                if (override_) {
                    // A kept port that equals the new scheme's default is dropped.
                    if (url_.port == default_port_of(url_.scheme)) url_.port.reset();
                    return true;
                }
                buffer_.clear();
                // Picks where the text after ":" is read. File goes to the file state, and a
                // special scheme matching the base's may be relative. Other special schemes expect
                // slashes, and "foo:/x" skips its peeked "/". Anything else, such as "mailto:a",
                // gets an opaque path of one empty segment.
                if (url_.scheme == "file") {
                    state_ = State::file;
                } else if (special() && base_ && base_->scheme == url_.scheme) {
                    state_ = State::special_relative_or_authority;
                } else if (special()) {
                    state_ = State::special_authority_slashes;
                } else if (remaining().starts_with(U'/')) {
                    state_ = State::path_or_authority;
                    ++pointer_;
                } else {
                    url_.opaque_path = true;
                    url_.path.assign(1, std::string());
                    state_ = State::opaque_path;
                }
                return false;
            }
            // The text before this character was not a scheme, so the buffer is dropped and
            // pointer -1 restarts at the first code point in no_scheme; "a/b" is then parsed as
            // relative.
            if (!override_) {
                buffer_.clear();
                state_ = State::no_scheme;
                pointer_ = -1;
                return false;
            }
            return fail("a scheme holds a character no scheme may hold");

        case State::no_scheme:
            // A base with an opaque path can take only a fragment: with base "mailto:x", "#y"
            // keeps the base's scheme, path and query and starts a new fragment.
            if (!base_ || (base_->opaque_path && c != '#'))
                return fail("a relative address needs a base address");
            if (base_->opaque_path && c == '#') {
                set_scheme(base_->scheme);
                url_.path = base_->path;
                url_.opaque_path = true;
                url_.query = base_->query;
                url_.fragment = std::string();
                state_ = State::fragment;
            } else {
                state_ = base_->scheme != "file" ? State::relative : State::file;
                --pointer_;
            }
            return false;

        // With a base of the same special scheme, "//" starts a new authority; anything else
        // resolves against the base.
        case State::special_relative_or_authority:
            if (c == '/' && remaining().starts_with(U'/')) {
                state_ = State::special_authority_ignore_slashes;
                ++pointer_;
            } else {
                state_ = State::relative;
                --pointer_;
            }
            return false;

        case State::path_or_authority:
            if (c == '/') {
                state_ = State::authority;
            } else {
                state_ = State::path;
                --pointer_;
            }
            return false;

        case State::relative:
            set_scheme(base_->scheme);
            if (is_slash(c)) {
                state_ = State::relative_slash;
                return false;
            }
            url_.username = base_->username;
            url_.password = base_->password;
            url_.host = base_->host;
            url_.port = base_->port;
            url_.path = base_->path;
            url_.query = base_->query;
            if (c == '?') {
                url_.query = std::string();
                state_ = State::query;
            } else if (c == '#') {
                url_.fragment = std::string();
                state_ = State::fragment;
            } else if (c != eof) {
                url_.query.reset();
                shorten_path(url_);
                state_ = State::path;
                --pointer_;
            }
            return false;

        case State::relative_slash:
            if (special() && (c == '/' || c == '\\')) {
                state_ = State::special_authority_ignore_slashes;
            } else if (c == '/') {
                state_ = State::authority;
            } else {
                url_.username = base_->username;
                url_.password = base_->password;
                url_.host = base_->host;
                url_.port = base_->port;
                state_ = State::path;
                --pointer_;
            }
            return false;

        case State::special_authority_slashes:
            state_ = State::special_authority_ignore_slashes;
            if (c == '/' && remaining().starts_with(U'/')) ++pointer_;
            else --pointer_;
            return false;

        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state_ = State::authority;
                --pointer_;
            }
            return false;

        // Each "@" turns the text buffered since the previous one into user information. Text up
        // to the first ":" goes to the username and text after it to the password. A repeated "@"
        // puts "%40" before the buffered text, so the earlier sign stays in the data.
        case State::authority:
            if (c == '@') {
                if (at_sign_seen_) buffer_.insert(0, U"%40");
                at_sign_seen_ = true;
                for (const char32_t point : buffer_) {
                    if (point == ':' && !password_token_seen_) {
                        password_token_seen_ = true;
                        continue;
                    }
                    append_percent_encoded(password_token_seen_ ? url_.password : url_.username, point,
                                           EncodeSet::userinfo);
                }
                buffer_.clear();
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
                if (at_sign_seen_ && buffer_.empty()) return fail("the address has user information but no host");
                // The host state re-reads the authority's last part. For "h:80/" with the pointer
                // on "/", the pointer backs up five positions to just before "h", and run's
                // increment lands on "h".
                pointer_ -= static_cast<long>(buffer_.size()) + 1;
                buffer_.clear();
                state_ = State::host;
            } else {
                buffer_ += c;
            }
            return false;

        // Brackets are tracked so the colons of "[::1]" are not taken for the port separator; part
        // rewrites of a file address go to file_host instead.
        case State::host:
        case State::hostname:
            if (override_ && url_.scheme == "file") {
                --pointer_;
                state_ = State::file_host;
            } else if (c == ':' && !inside_brackets_) {
                if (buffer_.empty()) return fail("the address has a port but no host");
                if (override_ == State::hostname) return fail("a host name cannot hold a port");
                auto host = parse_host(encode_utf8(buffer_), !special());
                if (!host) return fail(host.error());
                url_.host = std::move(*host);
                buffer_.clear();
                state_ = State::port;
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
                --pointer_;
                if (special() && buffer_.empty()) return fail("the address has no host");
                // Emptying the host of an address that still has credentials or a port stops with
                // no change.
                if (override_ && buffer_.empty() && (url_.has_credentials() || url_.port)) return true;
                auto host = parse_host(encode_utf8(buffer_), !special());
                if (!host) return fail(host.error());
                url_.host = std::move(*host);
                buffer_.clear();
                state_ = State::path_start;
                if (override_) return true;
            } else {
                if (c == '[') inside_brackets_ = true;
                if (c == ']') inside_brackets_ = false;
                buffer_ += c;
            }
            return false;

        case State::port:
            // The bound is checked after each digit, so the value never exceeds 655359 and "65536"
            // fails on its last digit.
            if (is_digit(c)) {
                buffer_ += c;
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\') || override_) {
                if (!buffer_.empty()) {
                    std::uint32_t port = 0;
                    for (const char32_t digit : buffer_) {
                        port = port * 10 + static_cast<std::uint32_t>(digit - '0');
                        if (port > 65535) return fail("the port is above 65535");
                    }
                    url_.port = static_cast<std::uint16_t>(port);
                    if (url_.port == default_port_of(url_.scheme)) url_.port.reset();
                    buffer_.clear();
                    if (override_) return true;
                }
                // In a rewrite, any non-digit ends the port: "80x" sets port 80, while text with
                // no leading digit is an error.
                if (override_) return fail("the port is not a number");
                state_ = State::path_start;
                --pointer_;
            } else {
                return fail("the port holds a character that is not a digit");
            }
            return false;

        case State::file:
            set_scheme("file");
            url_.host = std::string();
            if (c == '/' || c == '\\') {
                state_ = State::file_slash;
            } else if (base_ && base_->scheme == "file") {
                url_.host = base_->host;
                url_.path = base_->path;
                url_.query = base_->query;
                if (c == '?') {
                    url_.query = std::string();
                    state_ = State::query;
                } else if (c == '#') {
                    url_.fragment = std::string();
                    state_ = State::fragment;
                } else if (c != eof) {
                    url_.query.reset();
                    if (!starts_with_windows_drive_letter(from_pointer())) shorten_path(url_);
                    else url_.path.clear();
                    state_ = State::path;
                    --pointer_;
                }
            } else {
                state_ = State::path;
                --pointer_;
            }
            return false;

        case State::file_slash:
            if (c == '/' || c == '\\') {
                state_ = State::file_host;
            } else {
                if (base_ && base_->scheme == "file") {
                    url_.host = base_->host;
                    if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
                        is_normalized_windows_drive_letter(base_->path[0]))
                        url_.path.push_back(base_->path[0]);
                }
                state_ = State::path;
                --pointer_;
            }
            return false;

        case State::file_host:
            if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                --pointer_;
                if (!override_ && is_windows_drive_letter(buffer_)) {
                    // The drive letter is the path's first segment, not a host.
                    path_segment_ = encode_utf8(buffer_);
                    buffer_.clear();
                    state_ = State::path;
                } else if (buffer_.empty()) {
                    url_.host = std::string();
                    if (override_) return true;
                    state_ = State::path_start;
                } else {
                    auto host = parse_host(encode_utf8(buffer_), !special());
                    if (!host) return fail(host.error());
                    if (*host == "localhost") host->clear();
                    url_.host = std::move(*host);
                    if (override_) return true;
                    buffer_.clear();
                    state_ = State::path_start;
                }
            } else {
                buffer_ += c;
            }
            return false;

        // Special schemes skip one leading slash or backslash. A rewrite that ends here on an
        // address with no host gets one empty segment.
        case State::path_start:
            if (special()) {
                state_ = State::path;
                if (c != '/' && c != '\\') --pointer_;
            } else if (!override_ && c == '?') {
                url_.query = std::string();
                state_ = State::query;
            } else if (!override_ && c == '#') {
                url_.fragment = std::string();
                state_ = State::fragment;
            } else if (c != eof) {
                state_ = State::path;
                if (c != '/') --pointer_;
            } else if (override_ && !url_.host) {
                url_.path.emplace_back();
            }
            return false;

        case State::path:
            // At a segment's end, ".." removes the last segment and "." is dropped; either one
            // adds an empty segment when it ends the path, so "/a/.." leaves one empty segment. A
            // first file segment "C|" is stored as "C:". Thus "/a/./b/../c" ends as a, c.
            if (c == eof || c == '/' || (special() && c == '\\') || (!override_ && (c == '?' || c == '#'))) {
                const bool slash = c == '/' || (special() && c == '\\');
                std::string& segment = path_segment_;
                if (is_double_dot(segment)) {
                    shorten_path(url_);
                    if (!slash) url_.path.emplace_back();
                } else if (is_single_dot(segment) && !slash) {
                    url_.path.emplace_back();
                } else if (!is_single_dot(segment)) {
                    if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(segment))
                        segment[1] = ':';
                    url_.path.push_back(segment);
                }
                segment.clear();
                if (c == '?') {
                    url_.query = std::string();
                    state_ = State::query;
                } else if (c == '#') {
                    url_.fragment = std::string();
                    state_ = State::fragment;
                }
            } else {
                append_percent_encoded(path_segment_, c, EncodeSet::path);
            }
            return false;

        // Appends to the single segment made in the scheme state. A space directly before "?" or
        // "#" is written "%20", so "a ?x" gives path "a%20".
        case State::opaque_path:
            if (c == '?') {
                url_.query = std::string();
                state_ = State::query;
            } else if (c == '#') {
                url_.fragment = std::string();
                state_ = State::fragment;
            } else if (c == ' ') {
                const std::u32string_view rest = remaining();
                if (rest.starts_with(U'?') || rest.starts_with(U'#')) url_.path[0] += "%20";
                else url_.path[0] += ' ';
            } else if (c != eof) {
                append_percent_encoded(url_.path[0], c, EncodeSet::c0_control);
            }
            return false;

        // The query is collected as code points and encoded only at its end, using the special set
        // for special schemes; a bare "?" still leaves an empty query. In a rewrite, "#" is part
        // of the query.
        case State::query:
            if ((!override_ && c == '#') || c == eof) {
                if (!url_.query) url_.query = std::string();
                const EncodeSet set = special() ? EncodeSet::special_query : EncodeSet::query;
                for (const char32_t point : buffer_) append_percent_encoded(*url_.query, point, set);
                buffer_.clear();
                if (c == '#') {
                    url_.fragment = std::string();
                    state_ = State::fragment;
                }
            } else {
                buffer_ += c;
            }
            return false;

        case State::fragment:
            if (c != eof) {
                // A fragment override starts here with no "#" read, so the fragment may not exist
                // yet.
                if (!url_.fragment) url_.fragment = std::string();
                append_percent_encoded(*url_.fragment, c, EncodeSet::fragment);
            }
            return false;
        }
        return false;
    }

    std::u32string input_;
    Url& url_;
    const Url* base_;
    std::optional<State> override_;
    State state_;
    // Signed so that backing up from position 0, or the restart in the scheme state, can hold -1
    // until run increments it.
    long pointer_ = 0;
    std::u32string buffer_;     // the code points read for the current part
    std::string path_segment_;  // the path state's buffer, already percent-encoded
    // Set by the first "@" of the authority, so a later one keeps the earlier as data.
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    // Set by the first ":" of the user information; later colons are encoded into the password.
    bool password_token_seen_ = false;
    bool special_;  // the scheme's, kept since the path state asks for every character
};

}  // namespace

// An error string means the address is refused and no Url is returned.
std::expected<Url, std::string> parse_address(std::string_view input, const Url* base) {
    Url url;
    Parser parser(prepare_input(input, true), url, base, std::nullopt);
    if (auto done = parser.run(); !done) return std::unexpected(done.error());
    return url;
}

// Rewrites the given address in place, with no base; a state that stops early on purpose counts as
// success.
std::expected<void, std::string> parse_address_part(Url& url, std::string_view input, UrlParserState state) {
    Parser parser(prepare_input(input, false), url, nullptr, state);
    return parser.run();
}

}  // namespace lorvan
