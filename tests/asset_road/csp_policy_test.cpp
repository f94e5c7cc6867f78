// The page policy road, reached only while a policy is configured: nonces in place of the
// placeholders, the site's script hashes, and the header written back.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "asset_road/answer_asset_request.hpp"
#include "asset_road/csp_policy.hpp"
#include "asset_road/resolve_asset.hpp"

namespace lorvan {
// Tests the Content-Security-Policy path, which resolve_asset takes only when SecuritySettings
// carries a policy and the asset is an HTML page. The nonce placeholders in the page are replaced
// with fresh decimal nonces. Those nonces, followed by the table's script hashes and any hashes of
// the page's own row, are appended to the script-src or style-src directive. The header is
// rewritten in a normalised form. The rewrite can be turned off entirely or per directive.
// parse_csp and write_csp are also checked on their own: lowercase names, kept order, and repeated
// directives dropped. answer_asset_request puts this header after the two usual headers.
AssetTable road_fixture_table();

namespace {

// The resolved bytes are copied into a string so the placeholder and the nonce can be searched for
// as text.
std::string body_text(const ResolvedAsset& a) { return {a.bytes.begin(), a.bytes.end()}; }

// The table's script hashes are joined in table order, each preceded by a space, as they follow
// the nonce in the rewritten script-src.
std::string script_hash_sources(const AssetTable& table) {
    std::string sources;
    for (const CspHashSource& s : table.script_hashes()) sources += " " + std::string(s.hash_text);
    return sources;
}

TEST(PagePolicy, NoncesReplaceThePlaceholderAndJoinTheScriptHashes) {
    const AssetTable table = road_fixture_table();
    SecuritySettings security;
    // The policy text is deliberately untidy. It is written back as "default-src 'self';
    // script-src 'self' 'nonce-…' <hashes>; img-src data:", with single spaces and "; " between
    // directives.
    security.csp = "default-src 'self';  script-src 'self' ;img-src data:";
    const auto page = resolve_asset(table, security, "/");
    ASSERT_TRUE(page) << page.error();
    ASSERT_TRUE(page->csp_header);

    const std::string text = body_text(*page);
    EXPECT_EQ(text.find(script_nonce_placeholder), std::string::npos);
    std::smatch nonce;
    // The nonce in the page is captured so that the same digits can be required in the header.
    ASSERT_TRUE(std::regex_search(text, nonce, std::regex("nonce=\"([0-9]+)\"")));
    EXPECT_EQ(*page->csp_header, "default-src 'self'; script-src 'self' 'nonce-" + nonce[1].str() +
                                     "'" + script_hash_sources(table) + "; img-src data:");
    EXPECT_EQ(page->content_type, "text/html");

    // A fresh number every time the page is served.
    const auto again = resolve_asset(table, security, "/index.html");
    ASSERT_TRUE(again);
    EXPECT_NE(body_text(*again), text);
}

// JSON, script and icon assets get no header even with a policy configured.
TEST(PagePolicy, OnlyPagesCarryThePolicy) {
    SecuritySettings security;
    security.csp = "default-src 'self'";
    const AssetTable table = road_fixture_table();
    for (const char* path : {"/lorvantoenglish.json", "/static/a.js", "/favicon.ico"}) {
        const auto asset = resolve_asset(table, security, path);
        ASSERT_TRUE(asset) << path;
        EXPECT_FALSE(asset->csp_header) << path;
    }
    // A missing path answered with the start page is found under "index.html", a page.
    const auto fallback = resolve_asset(table, security, "/missing.json");
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->csp_header);
}

// With no policy configured, the page bytes are left alone, including the literal placeholder.
TEST(PagePolicy, WithoutAPolicyNothingIsRewritten) {
    const auto page = resolve_asset(road_fixture_table(), SecuritySettings{}, "/");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->csp_header);
    EXPECT_NE(body_text(*page).find(script_nonce_placeholder), std::string::npos);
}

// With the rewrite disabled, the placeholder stays and the header is exactly the configured text,
// with no nonce or hash sources.
TEST(PagePolicy, RewriteDisabledKeepsThePageAndAddsNoSources) {
    SecuritySettings security;
    security.csp = "script-src 'self'; style-src 'self'";
    security.disable_asset_csp_rewrite = {true};
    const auto page = resolve_asset(road_fixture_table(), security, "/");
    ASSERT_TRUE(page);
    EXPECT_NE(body_text(*page).find(script_nonce_placeholder), std::string::npos);
    EXPECT_EQ(page->csp_header, "script-src 'self'; style-src 'self'");
}

TEST(PagePolicy, RewriteBanAsAListForbidsOnlyTheDirectivesNamed) {
    // One shared script hash and one style hash of the page's own row.
    const CspHashSource shared[] = {{CspHashKind::script, "'sha256-s'"}};
    const CspHashSource own[] = {{CspHashKind::style, "'sha256-t'"}};
    const PageHashRow row{"/p.html", own};
    const DisplacementPair pair{0, 0};
    const AssetTable table({}, shared, AssetMap<PageHashRow>{{&pair, 1}, {&row, 1}, 3});
    const std::string page = "<script nonce=\"" + std::string(script_nonce_placeholder) +
                             "\"></script><style nonce=\"" + std::string(style_nonce_placeholder) +
                             "\"></style>";
    using Names = std::vector<std::string>;
    const std::string scripts_added = "script-src 'self' 'nonce-[0-9]+' 'sha256-s'";
    const std::string styles_added = "style-src 'self' 'nonce-[0-9]+' 'sha256-t'";
    // false and an empty name list both allow both rewrites; true forbids both. A list forbids
    // only the directives it names, compared without regard to case. A forbidden directive keeps
    // its placeholder in the page and its sources unchanged in the header.
    const struct {
        CspRewriteBan ban;
        bool scripts_rewritten;
        bool styles_rewritten;
    } cases[] = {
        {{false}, true, true},
        {{true}, false, false},
        {{Names{}}, true, true},
        {{Names{"script-src"}}, false, true},
        {{Names{"STYLE-SRC"}}, true, false},  // directive names have no case
        {{Names{"style-src", "script-src"}}, false, false},
        {{Names{"img-src", "default-src"}}, true, true},  // only the two rewritten directives count
    };
    for (const auto& c : cases) {
        std::string html = page;
        const std::string header =
            apply_page_csp(html, "script-src 'self'; style-src 'self'", c.ban, table, "/p.html");
        const std::string where = "scripts " + std::to_string(c.scripts_rewritten) + ", styles " +
                                  std::to_string(c.styles_rewritten);
        EXPECT_EQ(html.find(script_nonce_placeholder) == std::string::npos, c.scripts_rewritten) << where;
        EXPECT_EQ(html.find(style_nonce_placeholder) == std::string::npos, c.styles_rewritten) << where;
        const std::string expected = (c.scripts_rewritten ? scripts_added : "script-src 'self'") +
                                     "; " + (c.styles_rewritten ? styles_added : "style-src 'self'");
        // regex_match must cover the whole header, so an extra source or directive fails the case.
        EXPECT_TRUE(std::regex_match(header, std::regex(expected))) << where << ": " << header;
    }
}

// The policy header comes last, after the origin and the content type. The script-src in the
// header was created from the default-src sources.
TEST(PagePolicy, AnswerCarriesThePolicyHeaderLast) {
    SecuritySettings security;
    security.csp = "default-src 'self'";
    std::optional<SchemeResponse> answer;
    answer_asset_request("app://localhost", road_fixture_table(), security,
                         SchemeRequest{"GET", "app://localhost/", {}, {}},
                         [&](SchemeResponse r) { answer = std::move(r); });
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->headers.size(), 3u);
    EXPECT_EQ(answer->headers[0].name, "Access-Control-Allow-Origin");
    EXPECT_EQ(answer->headers[1].name, "Content-Type");
    EXPECT_EQ(answer->headers[2].name, "Content-Security-Policy");
    EXPECT_TRUE(answer->headers[2].value.starts_with("default-src 'self'; script-src 'self' 'nonce-"));
}

// The counter starts at 41, so the first nonce is 42. Each placeholder occurrence takes the next
// value, even when two are adjacent: "NN" becomes "4243". All nonces come before the hashes. A
// missing script-src is created from default-src's sources, or from nothing when the policy is
// empty.
TEST(InjectCspNonces, EachPlaceholderGetsItsOwnNonce) {
    std::uint64_t counter = 41;
    const auto next = [&] { return ++counter; };
    const std::string_view hashes[] = {"'sha256-x'"};
    const struct {
        std::string html;
        const char* policy;
        std::string rewritten;
        const char* header;
    } cases[] = {
        {"<script nonce=\"N\"></script><script nonce=\"N\"></script>", "script-src 'self'",
         "<script nonce=\"42\"></script><script nonce=\"43\"></script>",
         "script-src 'self' 'nonce-42' 'nonce-43' 'sha256-x'"},
        {"no placeholder", "script-src 'none'", "no placeholder", "script-src 'none' 'sha256-x'"},
        // A directive that was missing starts from default-src, which it replaces for scripts.
        {"N", "default-src 'self' data:", "42", "default-src 'self' data:; script-src 'self' data: 'nonce-42' 'sha256-x'"},
        {"NN", "", "4243", "script-src 'nonce-42' 'nonce-43' 'sha256-x'"},
    };
    for (const auto& c : cases) {
        // The counter is reset so that every case numbers its nonces from 42.
        counter = 41;
        std::string html = c.html;
        CspPolicy policy = parse_csp(c.policy);
        inject_csp_nonces(html, "N", policy, "script-src", hashes, next);
        EXPECT_EQ(html, c.rewritten) << c.html;
        EXPECT_EQ(write_csp(policy), c.header) << c.policy;
    }
    // Nothing to add: a missing directive is not made (an empty one would forbid every script).
    std::string html = "plain";
    // With no placeholder in the page and no hashes, style-src is not added and default-src is
    // left as it was.
    CspPolicy policy = parse_csp("default-src 'self'");
    inject_csp_nonces(html, "N", policy, "style-src", {}, next);
    EXPECT_EQ(write_csp(policy), "default-src 'self'");
}

TEST(ParseCsp, DirectivesKeepTheirOrderAndRepeatsAreIgnored) {
    // A repeat must not widen the policy: the browser reading the header ignores it too.
    const CspPolicy policy = parse_csp(" default-src 'self' ;; IMG-src data: blob:;Default-Src https:");
    EXPECT_EQ(write_csp(policy), "default-src 'self'; img-src data: blob:");
}

}  // namespace
}  // namespace lorvan
