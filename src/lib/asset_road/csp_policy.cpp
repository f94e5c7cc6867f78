/*
 * Reads a content-security-policy string into an ordered directive list, adds nonces and hashes to
 * it, and writes it back out. apply_page_csp drives this: parse_csp, then inject_csp_nonces for
 * scripts and for styles unless banned, then write_csp. inject_csp_nonces rewrites the page text
 * and the policy together, so each nonce placed in the page is also added to the header.
 * random_nonce supplies default nonces from getrandom.
 */
#include "asset_road/csp_policy.hpp"

#include <sys/random.h>

#include <cerrno>

#include "runtime/fatal_error.hpp"

namespace lorvan {

namespace {

// ASCII whitespace only; any other byte, non-ASCII ones included, belongs to a word.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::vector<std::string> split_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Exact, case-sensitive match, relying on parse_csp having lower-cased the names. The returned
// pointer is valid only until the policy next grows.
std::vector<std::string>* find_directive(CspPolicy& policy, std::string_view name) {
    for (auto& [directive, sources] : policy)
        if (directive == name) return &sources;
    return nullptr;
}

std::vector<std::string>& directive_of(CspPolicy& policy, std::string_view name) {
    if (std::vector<std::string>* sources = find_directive(policy, name)) return *sources;
    return policy.emplace_back(std::string(name), std::vector<std::string>{}).second;
}

}  // namespace

CspPolicy parse_csp(std::string_view policy) {
    CspPolicy parsed;
    std::size_t start = 0;
    // The `<=` lets the text after the last ";" be read, or the whole text when there is none.
    // Empty pieces, as in "a;;b", produce nothing.
    while (start <= policy.size()) {
        const std::size_t end = std::min(policy.find(';', start), policy.size());
        std::vector<std::string> words = split_blanks(policy.substr(start, end - start));
        if (!words.empty()) {
            std::string name = std::move(words.front());
            // Only the name is lower-cased; sources keep their case.
            for (char& c : name)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            // As browsers read a policy: a repeated directive is ignored, never merged.
            if (find_directive(parsed, name) == nullptr)
                parsed.emplace_back(std::move(name),
                                    std::vector<std::string>(std::make_move_iterator(words.begin() + 1),
                                                             std::make_move_iterator(words.end())));
        }
        // For the last piece, end equals size, so start becomes size + 1 and the loop stops.
        start = end + 1;
    }
    return parsed;
}

std::string write_csp(const CspPolicy& policy) {
    std::string text;
    for (const auto& [directive, sources] : policy) {
        if (!text.empty()) text += "; ";
        text += directive;
        // A directive with no sources is written as its name alone.
        for (const std::string& source : sources) text += " " + source;
    }
    return text;
}

std::uint64_t random_nonce() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so filling continues where it stopped. An
    // interrupted call is retried; any other failure or a zero return stops the program.
    while (filled < sizeof value) {
        const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) fatal_error("failed to get random bytes");
        filled += std::size_t(got);
    }
    return value;
}

void inject_csp_nonces(std::string& html, std::string_view placeholder, CspPolicy& policy,
                       std::string_view directive, std::span<const std::string_view> hashes,
                       const std::function<std::uint64_t()>& next_nonce) {
    std::vector<std::string> nonces;
    // An empty placeholder is skipped, because searching for it would match at every position
    // without advancing.
    if (!placeholder.empty()) {
        std::string out;
        std::size_t from = 0;
        // Each occurrence gets its own nonce, and the text between matches is copied unchanged.
        for (std::size_t at; (at = html.find(placeholder, from)) != std::string::npos;
             from = at + placeholder.size()) {
            nonces.push_back(std::to_string(next_nonce()));
            out.append(html, from, at - from).append(nonces.back());
        }
        // The page is replaced only when something matched, and the tail after the last match is
        // appended.
        if (!nonces.empty()) html = out.append(html, from);
    }
    // With nothing to add, the policy stays untouched and no empty directive is created.
    if (nonces.empty() && hashes.empty()) return;
    std::vector<std::string>* existing = find_directive(policy, directive);
    if (existing == nullptr) {
        // A new directive starts from what default-src allowed, which it now replaces.
        std::vector<std::string> fallback;
        if (const std::vector<std::string>* defaults = find_directive(policy, "default-src"))
            fallback = *defaults;
        existing = &policy.emplace_back(std::string(directive), std::move(fallback)).second;
    }
    std::vector<std::string>& sources = *existing;
    // Nonce 42 is added as "'nonce-42'", and hashes are appended as given, after the nonces.
    for (const std::string& n : nonces) sources.push_back("'nonce-" + n + "'");
    sources.insert(sources.end(), hashes.begin(), hashes.end());
}

std::string apply_page_csp(std::string& html, std::string_view policy_text,
                           const CspRewriteBan& ban, const AssetTable& assets,
                           std::string_view found_key) {
    CspPolicy policy = parse_csp(policy_text);
    const bool scripts = !ban.forbids("script-src");
    const bool styles = !ban.forbids("style-src");
    // When both directives are forbidden, nothing is injected, but the policy still passes through
    // parse and write, so it comes back normalised.
    if (!scripts && !styles) return write_csp(policy);
    std::vector<std::string_view> script_hashes;
    std::vector<std::string_view> style_hashes;
    // Each of the page's hash sources goes to the script list or the style list according to its
    // kind.
    for (const CspHashSource& source : assets.page_csp_hashes(found_key))
        (source.kind == CspHashKind::script ? script_hashes : style_hashes)
            .push_back(source.hash_text);
    if (scripts)
        inject_csp_nonces(html, script_nonce_placeholder, policy, "script-src", script_hashes);
    if (styles) inject_csp_nonces(html, style_nonce_placeholder, policy, "style-src", style_hashes);
    return write_csp(policy);
}

}  // namespace lorvan
