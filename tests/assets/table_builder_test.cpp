// The generator's pieces: the perfect-hash search, the walk order and the policy hash text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "asset_table_builder.hpp"
#include "assets/asset_slot.hpp"

namespace lorvan::asset_build {
namespace {

// asset_slot only needs a path to compare against, so this row type carries nothing else.
struct Row {
    std::string_view path;
};

// The found-row count below needs these paths to differ; for i below 13 the number is just i*7919,
// e.g. 0, 7919, 15838.
std::vector<std::string> sample_paths(std::size_t n) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < n; ++i)
        paths.push_back("/_next/static/chunks/" + std::to_string(i * 7919 % 100003) + "-page.js");
    return paths;
}

TEST(PerfectHash, EveryPathGetsARowOfItsOwnAndStrangersMiss) {
    for (std::size_t n : {1u, 2u, 5u, 6u, 39u, 250u, 2000u}) {
        const std::vector<std::string> paths = sample_paths(n);
        const auto hash = find_perfect_hash(paths);
        ASSERT_TRUE(hash) << hash.error();
        // One displacement pair per five paths, rounded up: 6 paths need 2 pairs, 39 need 8, and
        // 2000 need 400.
        EXPECT_EQ(hash->displacements.size(), (n + 4) / 5) << n;

        std::vector<Row> rows(n);
        // slots[i] is the row the search gave path i, so each row ends up holding the path that
        // hashes to it.
        for (std::size_t i = 0; i < n; ++i) rows[hash->slots[i]].path = paths[i];
        // The fields come in the same order as in the generated tables: pairs, rows, then the
        // search's key.
        const AssetMap<Row> map{hash->displacements, rows, hash->hash_key};
        std::set<const Row*> found;
        for (const std::string& p : paths) {
            const Row* row = asset_slot(map, p);
            ASSERT_NE(row, nullptr) << p;
            EXPECT_EQ(row->path, p);
            found.insert(row);
        }
        // n distinct row pointers for n paths means no two paths share a row.
        EXPECT_EQ(found.size(), n);
        // The last stranger differs from a real path only in the case of its extension, and it
        // still misses.
        for (const char* stranger : {"", "/", "/index.html", "/_next/static/chunks/0-page.JS"})
            EXPECT_EQ(asset_slot(map, stranger), nullptr) << stranger;
    }
}

TEST(PerfectHash, NoPathsGiveNoPairs) {
    // An empty path list is a success, not an error, and a default map answers null for any path.
    const auto hash = find_perfect_hash({});
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->displacements.empty());
    const AssetMap<Row> map{};
    EXPECT_EQ(asset_slot(map, "/index.html"), nullptr);
}

TEST(PerfectHash, SamePathsGiveTheSameTable) {
    const auto paths = sample_paths(39);
    // Two searches over the same paths must agree on key and slots, so the generated table comes
    // out the same each time.
    const auto a = find_perfect_hash(paths);
    const auto b = find_perfect_hash(paths);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->hash_key, b->hash_key);
    EXPECT_EQ(a->slots, b->slots);
}

TEST(WalkOrder, NamesCompareWithLettersFoldedToUpperCase) {
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"a.js", "B.js", true},       {"B.js", "a.js", false},
        {"Zeta.js", "_app.js", true},  // "_" (0x5f) sorts after "Z" (0x5a) once folded
        {"zeta.js", "_app.js", true},  {"_app.js", "zeta.js", false},
        {"chunks", "Media", true},     {"page", "page.js", true},
        {"A.js", "a.js", true},        {"a.js", "A.js", false},  // equal folded: raw bytes decide
        {"[id].js", "a.js", false},    // "[" (0x5b) after the letters too
        {"9.js", "a.js", true},
    };
    // Folding maps a-z onto A-Z, so "_" and "[" sort after every letter. Names that are equal once
    // folded fall back to raw bytes, which puts "A" (0x41) before "a" (0x61), and a name that is a
    // prefix of another sorts first.
    for (const auto& c : cases) EXPECT_EQ(walk_order_less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(WalkOrder, FixtureSiteIsWalkedDepthFirstWithFoldedNames) {
    const auto files = walk_site(LORVAN_FIXTURE_SITE_DIR);
    ASSERT_TRUE(files) << files.error();
    std::vector<std::string> paths;
    for (const SiteFile& f : *files) paths.push_back(f.path);
    // Folders sort by name among the files, so "/fonts/..." falls between "favicon.ico" and
    // "image.svg", and a folder's whole contents come before the next name in its parent.
    const std::vector<std::string> expected = {
        "/404.html",           "/dictionary.html",
        "/favicon.ico",        "/fonts/Face-Regular.ttf",
        "/fonts/template.woff", "/image.svg",
        "/index.html",         "/index.txt",
        "/latin1.html",        "/lorvantoenglish.json",
        "/nested/index.html",  "/static/a.js",
        "/static/b.JS",        "/static/chunks/main.js",
        "/static/media/template-copy.woff", "/static/style.css",
        "/static/Zeta.js",     "/static/_buildManifest.js",
    };
    EXPECT_EQ(paths, expected);
    // A missing folder yields an error, not an empty list.
    EXPECT_FALSE(walk_site(std::string(LORVAN_FIXTURE_SITE_DIR) + "/no-such-folder"));
}

// Each text is "'sha256-", then the 44 base64 characters of the 32-byte digest, then "'": 53
// characters in all.
TEST(CspHashText, IsTheBase64OfTheSha256InQuotes) {
    const struct {
        std::string input;
        const char* text;
    } cases[] = {
        {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
        {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
    };
    for (const auto& c : cases) {
        // Views the string's characters as bytes without copying them.
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size());
        EXPECT_EQ(csp_hash_text(bytes), c.text) << c.input;
    }
}

}  // namespace
}  // namespace lorvan::asset_build
