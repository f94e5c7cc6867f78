// The generated table over the fixture site: every file a row in its own slot, decoded back to
// its exact bytes; no normalising in find_asset; broken streams look like missing rows.
#include <gtest/gtest.h>

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_table.hpp"
#include "site_files.hpp"

namespace lorvan {
AssetTable fixture_site_table();
AssetTable broken_site_table();

namespace {

using testing::read_bytes;
using testing::site_files;

const std::filesystem::path fixture_dir = LORVAN_FIXTURE_SITE_DIR;

std::vector<std::uint8_t> fixture_file(std::string_view path) {
    return read_bytes(fixture_dir / std::filesystem::path(path).relative_path());
}

void expect_table_holds_site(const AssetTable& table, const std::filesystem::path& dir) {
    const auto files = site_files(dir);
    std::set<std::string> listed;
    for (std::size_t row = 0; row < table.list_assets().size(); ++row) {
        const AssetEntry& entry = table.list_assets()[row];
        listed.emplace(entry.path);
        // The slot function sends each path to its own row.
        EXPECT_EQ(asset_slot(table.asset_map(), entry.path), &entry) << entry.path;
        const auto file = files.find(std::string(entry.path));
        ASSERT_NE(file, files.end()) << "row without a file: " << entry.path;
        EXPECT_EQ(entry.decoded_size, file->second.size()) << entry.path;
        const auto found = table.find_asset(entry.path);
        EXPECT_EQ(found, file->second) << entry.path;
        // Decoded into an output of the recorded size: no reallocation, no slack.
        if (found) EXPECT_EQ(found->capacity(), found->size()) << entry.path;
        // One Brotli stream with a 22-bit window (WBITS code 1 + 5 in its low bits).
        ASSERT_FALSE(entry.data.empty());
        EXPECT_EQ(entry.data[0] & 0x0f, 0x0b) << entry.path;
    }
    std::set<std::string> on_disk;
    for (const auto& [path, bytes] : files) on_disk.insert(path);
    EXPECT_EQ(listed, on_disk);
    EXPECT_EQ(table.list_assets().size(), on_disk.size());
}

TEST(AssetTable, FixtureTableHoldsEveryFileInItsOwnSlot) {
    expect_table_holds_site(fixture_site_table(), fixture_dir);
}

TEST(AssetTable, ShippedTableHoldsEveryFileOfTheSite) {
    if (!LORVAN_SHIPPED_SITE) GTEST_SKIP() << "the interface site is not part of this build";
    expect_table_holds_site(embedded_asset_table(), LORVAN_SITE_DIR);
}

TEST(AssetTable, FindAssetTakesOnlyExactKeys) {
    const AssetTable table = fixture_site_table();
    const std::optional<std::vector<std::uint8_t>> nothing;
    const struct {
        const char* path;
        std::optional<std::vector<std::uint8_t>> expected;
    } cases[] = {
        {"/index.html", fixture_file("/index.html")},
        {"/nested/index.html", fixture_file("/nested/index.html")},
        {"index.html", nothing},       // no leading "/"
        {"/Index.html", nothing},      // letters as stored
        {"/index.html/", nothing},     // no trailing "/"
        {"//index.html", nothing},
        {"/static\\a.js", nothing},    // "/" only
        {"/nested", nothing},          // no fallbacks here
        {"", nothing},
        {"/missing.json", nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(table.find_asset(c.path), c.expected) << c.path;
}

TEST(AssetTable, IdenticalFilesShareOneStoredStream) {
    const AssetTable table = fixture_site_table();
    const AssetEntry* font = asset_slot(table.asset_map(), "/fonts/template.woff");
    const AssetEntry* copy = asset_slot(table.asset_map(), "/static/media/template-copy.woff");
    ASSERT_TRUE(font && copy);
    EXPECT_EQ(font->data.data(), copy->data.data());
    EXPECT_EQ(font->data.size(), copy->data.size());
    // The font's noise does not compress: its stream is longer than the file and still stored.
    EXPECT_GT(font->data.size(), fixture_file("/fonts/template.woff").size());
    EXPECT_EQ(table.find_asset("/fonts/template.woff"), table.find_asset("/static/media/template-copy.woff"));
}

TEST(AssetTable, BrokenStreamsGiveNothingAndLeaveTheOtherRowsAlone) {
    const AssetTable table = broken_site_table();
    for (const char* path : {"/static/style.css", "/index.html"})  // cut by their last byte
        EXPECT_EQ(table.find_asset(path), std::nullopt) << path;
    for (const char* path : {"/lorvantoenglish.json", "/dictionary.html"})  // damaged
        EXPECT_EQ(table.find_asset(path), std::nullopt) << path;
    EXPECT_EQ(table.find_asset("/index.txt"), fixture_file("/index.txt"));
    EXPECT_EQ(table.find_asset("/nested/index.html"), fixture_file("/nested/index.html"));
}

std::vector<std::uint8_t> brotli(std::span<const std::uint8_t> bytes, int quality = 11) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(BrotliEncoderCompress(quality, 22, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(),
                                      &size, out.data()));
    out.resize(size);
    return out;
}

// A table of one row: with one pair and one row every path hashes to row 0.
struct OneRowTable {
    DisplacementPair pair{0, 0};
    AssetEntry entry;
    AssetTable table;
    explicit OneRowTable(std::span<const std::uint8_t> stream, std::size_t decoded_size = 0)
        : entry{"/one.bin", stream, decoded_size},
          table(AssetMap<AssetEntry>{{&pair, 1}, {&entry, 1}, 7}, {}) {}
};

TEST(AssetTable, DecodesStreamsOfManyWorkBuffersAndRejectsEveryCut) {
    // Larger than many 4,096-byte pieces in and out; poorly compressible so the input is long too.
    std::vector<std::uint8_t> file(200'000);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < file.size(); ++i) {
        x = x * 1103515245u + 12345u;
        file[i] = (i % 3 == 0) ? std::uint8_t(x >> 24) : std::uint8_t('a' + i % 7);
    }
    const std::vector<std::uint8_t> stream = brotli(file, 5);
    ASSERT_GT(stream.size(), 3 * 4096u);
    EXPECT_EQ(OneRowTable(stream).table.find_asset("/one.bin"), file);

    const std::optional<std::vector<std::uint8_t>> nothing;
    for (std::size_t kept : {std::size_t(0), std::size_t(1), std::size_t(4096), stream.size() / 2,
                             stream.size() - 1}) {
        const std::span<const std::uint8_t> cut(stream.data(), kept);
        EXPECT_EQ(OneRowTable(cut).table.find_asset("/one.bin"), nothing) << "kept " << kept;
    }
    std::vector<std::uint8_t> garbage(64, 0xff);
    EXPECT_EQ(OneRowTable(garbage).table.find_asset("/one.bin"), nothing);
    // The one row still compares its path: another path hashes there and misses.
    EXPECT_EQ(OneRowTable(stream).table.find_asset("/two.bin"), nothing);
}

TEST(AssetTable, RecordedSizeOnlySizesTheOutputAndNeverChangesTheAnswer) {
    std::vector<std::uint8_t> file(50'000);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = std::uint8_t('a' + i * i % 23);
    const std::vector<std::uint8_t> stream = brotli(file);
    const std::span<const std::uint8_t> cut(stream.data(), stream.size() - 1);
    std::vector<std::uint8_t> damaged = stream;
    damaged[damaged.size() / 2] ^= 0xff;
    const std::optional<std::vector<std::uint8_t>> expected_damaged =
        OneRowTable(damaged).table.find_asset("/one.bin");
    const std::optional<std::vector<std::uint8_t>> nothing;
    const std::vector<std::uint8_t> empty_stream;

    // Whatever size a row records, the answer is what the stream decodes to, or nothing.
    for (std::size_t recorded : {std::size_t(0), std::size_t(1), file.size() - 1, file.size(),
                                 file.size() + 1, 4 * file.size()}) {
        EXPECT_EQ(OneRowTable(stream, recorded).table.find_asset("/one.bin"), file) << recorded;
        EXPECT_EQ(OneRowTable(cut, recorded).table.find_asset("/one.bin"), nothing) << recorded;
        EXPECT_EQ(OneRowTable(damaged, recorded).table.find_asset("/one.bin"), expected_damaged)
            << recorded;
        EXPECT_EQ(OneRowTable(empty_stream, recorded).table.find_asset("/one.bin"), nothing)
            << recorded;
    }
}

TEST(AssetTable, PageCspHashesAreTheScriptHashesThenThePagesOwn) {
    const AssetTable table = fixture_site_table();
    // Every ".js" file (not ".JS") in walk order: letters folded to upper case, "_" last.
    const char* scripts[] = {"/static/a.js", "/static/chunks/main.js", "/static/Zeta.js",
                             "/static/_buildManifest.js"};
    std::vector<std::string> expected;
    for (const char* s : scripts) {
        const auto bytes = fixture_file(s);
        unsigned char digest[32];
        EVP_Digest(bytes.data(), bytes.size(), digest, nullptr, EVP_sha256(), nullptr);
        unsigned char b64[45];
        EVP_EncodeBlock(b64, digest, 32);
        expected.push_back("'sha256-" + std::string(reinterpret_cast<char*>(b64)) + "'");
    }
    for (const char* page : {"/index.html", "/nested/index.html", "/no-such-page.html"}) {
        std::vector<std::string> got;
        for (const CspHashSource& s : table.page_csp_hashes(page)) {
            EXPECT_EQ(s.kind, CspHashKind::script);
            EXPECT_EQ(s.hash_text.size(), 53u);
            got.emplace_back(s.hash_text);
        }
        EXPECT_EQ(got, expected) << page;
    }

    // A page row of its own adds its sources after the shared ones, for that page only.
    const CspHashSource shared[] = {{CspHashKind::script, "'sha256-shared'"}};
    const CspHashSource own[] = {{CspHashKind::style, "'sha256-own'"}};
    const PageHashRow row{"/p.html", own};
    const DisplacementPair pair{0, 0};
    const AssetTable with_page({}, shared, AssetMap<PageHashRow>{{&pair, 1}, {&row, 1}, 3});
    const auto p = with_page.page_csp_hashes("/p.html");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].hash_text, "'sha256-shared'");
    EXPECT_EQ(p[1].hash_text, "'sha256-own'");
    EXPECT_EQ(p[1].kind, CspHashKind::style);
    EXPECT_EQ(with_page.page_csp_hashes("/q.html").size(), 1u);
}

TEST(AssetTable, EmptyTableFindsNothing) {
    const AssetTable table;
    EXPECT_EQ(table.find_asset("/index.html"), std::nullopt);
    EXPECT_TRUE(table.list_assets().empty());
    EXPECT_TRUE(table.page_csp_hashes("/index.html").empty());
}

}  // namespace
}  // namespace lorvan
