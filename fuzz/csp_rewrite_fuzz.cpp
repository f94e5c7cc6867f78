// Policy rewriting for pages. Input: a mode byte, then a policy text and a page, split at the
// first 0xFF. A policy written and read again is the same policy; after the nonce step no
// placeholder is left in the page, the directive gained one nonce source per placeholder
// replaced, then the hashes, and the rewritten policy still reads back as itself.
#include <string>

#include "asset_road/csp_policy.hpp"
#include "fuzz_support.hpp"

namespace {

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

const std::vector<std::string>* directive(const lorvan::CspPolicy& policy, std::string_view name) {
    for (const auto& [n, sources] : policy)
        if (n == name) return &sources;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lorvan;
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const auto [policy_text, page] = fuzz::split_at_ff(fuzz::as_text(data + 1, size - 1));

    CspPolicy policy = parse_csp(policy_text);
    FUZZ_CHECK(parse_csp(write_csp(policy)) == policy);

    const bool style = mode & 1;
    const std::string_view placeholder = style ? style_nonce_placeholder : script_nonce_placeholder;
    const std::string_view name = style ? "style-src" : "script-src";
    static const std::string_view hash_texts[] = {"'sha256-AAAA'", "'sha256-BBBB'"};
    const std::span<const std::string_view> hashes(hash_texts, (mode >> 1) % 3);

    std::string html(page);
    const std::size_t placeholders = count(html, placeholder);
    const std::vector<std::string>* before = directive(policy, name);
    const std::size_t sources_before = before ? before->size() : 0;
    const bool had_directive = before != nullptr;
    std::uint64_t next = 1000;
    inject_csp_nonces(html, placeholder, policy, name, hashes, [&] { return next++; });

    FUZZ_CHECK(count(html, placeholder) == 0);
    FUZZ_CHECK(next - 1000 == placeholders);
    const std::vector<std::string>* after = directive(policy, name);
    if (placeholders == 0 && hashes.empty()) {
        FUZZ_CHECK((after != nullptr) == had_directive);
    } else {
        FUZZ_CHECK(after != nullptr);
        const std::size_t start = had_directive ? sources_before : after->size() - placeholders - hashes.size();
        FUZZ_CHECK(after->size() == start + placeholders + hashes.size());
        for (std::size_t i = 0; i < placeholders; ++i)
            FUZZ_CHECK((*after)[start + i] == "'nonce-" + std::to_string(1000 + i) + "'");
        for (std::size_t i = 0; i < hashes.size(); ++i)
            FUZZ_CHECK((*after)[start + placeholders + i] == hashes[i]);
    }
    FUZZ_CHECK(parse_csp(write_csp(policy)) == policy);
    return 0;
}
