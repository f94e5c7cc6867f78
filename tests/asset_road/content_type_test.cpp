// Lookup keys and content types: the path rules, the extension table, the signatures and the
// byte-level helpers of the road.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "asset_road/mime_type.hpp"
#include "asset_road/normalize_asset_path.hpp"
#include "asset_road/resolve_asset.hpp"
#include "asset_road/sniff_content_type.hpp"
#include "asset_road/utf8_lossy.hpp"
#include "site_files.hpp"
#include "url/percent_encoding.hpp"

namespace lorvan {
namespace {

// Tests the pieces answer_asset_request builds on, each alone. These are the lookup key made from
// a request path, the type from an extension, the choice between extension and sniffed type, the
// ordered signature rows of the sniffer, lossy UTF-8 decoding, and percent decoding. The bytes
// helper views a string's characters as unsigned bytes without copying, which is how the byte-span
// functions are fed. with_tail builds fixed-size binary samples with a marker at a given offset,
// so a signature row and its more specific neighbour can be told apart.
std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A leading "/" is always added, and "." parts and trailing separators are dropped. ".." is kept
// as it stands, so "static/../favicon.ico" does not become "/favicon.ico", and such requests fall
// back to the start page. UNC, verbatim ("\\?\") and device ("\\.\") prefixes keep their
// backslashes and get no "/" in front. Only the parts after the prefix are joined with "/".
TEST(NormalizeAssetPath, FollowsTheWindowsComponentRules) {
    const struct {
        const char* in;
        const char* key;
    } cases[] = {
        {"index.html", "/index.html"},
        {"dictionary", "/dictionary"},
        {"fonts/Bokor-Regular.ttf", "/fonts/Bokor-Regular.ttf"},
        {"a//b", "/a/b"},
        {"a\\b", "/a/b"},
        {"a/./b", "/a/b"},
        {"./a", "/a"},
        {"a/../b", "/a/../b"},
        {"../../etc/passwd", "/../../etc/passwd"},
        {"", "/"},
        {"/", "/"},
        {".", "/"},
        {"a/", "/a"},
        {"/Index.HTML", "/Index.HTML"},
        {"C:/x", "/C:/x"},                    // a drive implies no root: it becomes a component
        {"\\\\server\\share\\x", "\\\\server\\share/x"},
        {"//server/share/x", "//server/share/x"},
        {"\\\\?\\C:\\x", "\\\\?\\C:/x"},
        {"\\\\?\\UNC\\srv\\sh\\a/b", "\\\\?\\UNC\\srv\\sh/a/b"},  // verbatim: "/" does not separate
        {"\\\\.\\COM1\\x", "\\\\.\\COM1/x"},
        {"caf\xC3\xA9/men\xC3\xBA", "/caf\xC3\xA9/men\xC3\xBA"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_asset_path(c.in), c.key) << c.in;
}

// The extension is what follows the last dot of the final part. "dir.txt/file" has none,
// "a.tar.txt" gives ".txt", and "a." gives an empty one. A path with no dot is matched whole, so
// "json" maps but "noextension" does not. Matching is case-sensitive, and ".htm" and ".woff" are
// absent from the table, so all of these get the caller's default.
TEST(ContentTypeFromExtension, IsTheWholeTableCaseSensitive) {
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"a.bin", "application/octet-stream"}, {"a.css", "text/css"},
        {"a.less", "text/css"},               {"a.sass", "text/css"},
        {"a.styl", "text/css"},               {"a.csv", "text/csv"},
        {"a.html", "text/html"},              {"a.ico", "image/vnd.microsoft.icon"},
        {"a.js", "text/javascript"},          {"a.mjs", "text/javascript"},
        {"a.json", "application/json"},       {"a.jsonld", "application/ld+json"},
        {"a.mp4", "video/mp4"},               {"a.rtf", "application/rtf"},
        {"a.svg", "image/svg+xml"},           {"a.txt", "text/plain"},
        {"a.htm", "DEFAULT"},                 {"a.TXT", "DEFAULT"},
        {"a.Json", "DEFAULT"},                {"a.woff", "DEFAULT"},
        {"noextension", "DEFAULT"},           {"json", "application/json"},  // its own extension
        {"dir.txt/file", "DEFAULT"},          {"a.tar.txt", "text/plain"},
        {"a.", "DEFAULT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(content_type_from_extension(c.path, "DEFAULT"), c.type) << c.path;
}

// The order of choice is: ".svg" by its extension whatever the bytes, then a sniffed type, then
// the extension table, then text/html. For example, "<!DOCTYPE html>" in data.json sniffs as HTML
// before ".json" is consulted. "plain words" in "notes.TXT" sniffs as nothing and misses the
// case-sensitive table, so it ends at text/html.
TEST(DetectMimeType, SvgByExtensionElseSniffedElseByExtension) {
    const struct {
        const char* content;
        const char* path;
        const char* type;
    } cases[] = {
        {"<html><body>x</body></html>", "picture.svg", "image/svg+xml"},
        {"<?xml version=\"1.0\"?><svg/>", "picture.svg", "image/svg+xml"},
        {"<?xml version=\"1.0\"?><svg/>", "picture.xml", "text/xml"},
        {"<!DOCTYPE html><html>", "data.json", "text/html"},  // the found start page
        {"[{\"a\": \"b\"}]", "data.json", "application/json"},
        {"plain words", "dir.v2/file", "text/html"},
        {"plain words", "notes.TXT", "text/html"},
        {"plain words", "notes.txt", "text/plain"},
        {"#!/bin/sh\necho", "run.txt", "text/x-shellscript"},
        {"", "index.html", "text/html"},
        {"", "a.svg", "image/svg+xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detect_mime_type(bytes(c.content), c.path), c.type) << c.content << " @ " << c.path;
}

// The rows are tried in this order, so an earlier row wins over a later one that also matches;
// "epub" appears twice in the list.
TEST(SniffContentType, SignatureRowsInTheirOrder) {
    const std::vector<std::string_view> expected = {
        "wasm", "elf", "exe", "dll", "class", "bc", "mach", "dex", "dey", "der", "obj", "pem",
        "epub", "mobi", "jpg", "jp2", "png", "gif", "webp", "cr2", "tif", "bmp", "jxr", "psd",
        "ico", "heif", "avif", "jxl", "ora", "djvu", "mp4", "m4v", "mkv", "webm", "mov", "avi",
        "wmv", "mpg", "flv", "midi", "mp3", "m4a", "opus", "ogg", "flac", "wav", "amr", "aac",
        "aiff", "dsf", "ape", "woff", "woff2", "ttf", "otf", "doc", "docx", "xls", "xlsx", "ppt",
        "pptx", "odt", "ods", "odp", "epub", "zip", "tar", "rar", "gz", "bz2", "7z", "xz", "pdf",
        "swf", "rtf", "eot", "ps", "sqlite", "nes", "crx", "cab", "deb", "ar", "Z", "lz", "rpm",
        "dcm", "zst", "msi", "cpio", "html", "xml", "sh"};
    // The kinds are compared as a whole sequence, so adding, removing or moving any row fails this
    // test.
    const auto kinds = sniff_signature_kinds();
    EXPECT_EQ(std::vector<std::string_view>(kinds.begin(), kinds.end()), expected);
}

// The head is padded with 0x01 bytes up to size, then at_offset overwrites bytes starting at
// offset. For example, with_tail("OggS", 40, "OpusHead", 28) gives 40 bytes with "OggS" at 0 and
// "OpusHead" at 28 through 35.
std::string with_tail(std::string head, std::size_t size, std::string_view at_offset = {},
                      std::size_t offset = 0) {
    head.resize(std::max(size, head.size()), '\x01');
    if (!at_offset.empty()) head.replace(offset, at_offset.size(), at_offset);
    return head;
}

TEST(SniffContentType, TheRowsTheSiteMeetsAndTheirNeighbours) {
    using namespace std::string_literals;
    const std::string ole = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s;
    // The four bytes at 0x3C hold 0x80 in little-endian order, and the "PE\0\0" signature is
    // placed at that offset. The DLL image must still sniff as the same portable-executable type
    // as a bare "MZ" sample.
    std::string mz_dll = with_tail("MZ", 0x100);
    mz_dll.replace(0x3C, 4, "\x80\0\0\0"s);
    mz_dll.replace(0x80, 4, "PE\0\0"s);
    mz_dll.replace(0x80 + 22, 2, "\x02\x20"s);  // characteristics with the DLL bit
    const std::optional<std::string_view> none;
    // A signature one byte short of its full length matches nothing: 4 bytes for the icon, 8 for
    // WOFF, 5 for the sfnt font. HTML tag names match in any case after leading space, tab, CR, LF
    // or FF, and the tag must be followed by a blank or ">". JSON, script, style and the site's
    // other text formats sniff as nothing, leaving their type to the extension.
    const struct {
        std::string content;
        std::optional<std::string_view> type;
    } cases[] = {
        {"\0\0\x01\0"s, "image/vnd.microsoft.icon"},
        {"\0\0\x01"s, none},
        {"wOFF\0\x01\0\0"s, "application/font-woff"},
        {"wOFF\0\x01\0"s, none},
        {"wOF2\0\x01\0\0"s, "application/font-woff"},
        {"\0\x01\0\0\0"s, "application/font-sfnt"},
        {"\0\x01\0\0"s, none},
        {"OTTO\0"s, "application/font-sfnt"},
        {"<!DOCTYPE html>\n<html>", "text/html"},
        {"<!doctype HTML >", "text/html"},
        {" \t\r\n\f<html lang=\"en\">", "text/html"},
        {"<HEAD>", "text/html"},
        {"<p>x</p>", "text/html"},
        {"<a href=x>", "text/html"},
        {"<!-- note -->", "text/html"},
        {"<br>", "text/html"},
        {"<html", none},        // nothing after the signature
        {"<htmlx>", none},
        {"<abbr>", none},
        {"<p\n>", none},        // only a blank or ">" may follow
        {"\v<html>", none},     // 11 is not skipped
        {"<?xml version=\"1.0\"?>", "text/xml"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", none},
        {"#!/usr/bin/env node\n", "text/x-shellscript"},
        {"[{\"lorvan\": \"velth\"}]", none},
        {"{\"a\": 1}", none},
        {"(self.webpackChunk=self.webpackChunk||[]).push([])", none},
        {"\"use strict\";", none},
        {".title{color:red}", none},
        {"1:HL[\"/x.css\",\"style\"]\n", none},
        {"", none},
        // Neighbours whose order matters.
        {"\x89PNG\r\n\x1A\n"s + "rest", "image/png"},
        {"%PDF-1.7", "application/pdf"},
        {with_tail("PK\x03\x04"s, 80, "mimetypeapplication/epub+zip", 30), "application/epub+zip"},
        {with_tail("PK\x03\x04"s, 80, "mimetypeapplication/vnd.oasis.opendocument.text", 30),
         "application/vnd.oasis.opendocument.text"},
        {with_tail("PK\x03\x04"s, 80, "word/document.xml", 30),
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {with_tail("PK\x03\x04"s, 80), "application/zip"},
        {"!<arch>\ndebian-binary   ", "application/vnd.debian.binary-package"},
        {"!<arch>\nlib.o/   ", "application/x-archive"},
        {with_tail("OggS"s, 40, "OpusHead", 28), "audio/opus"},
        {with_tail("OggS"s, 40), "audio/ogg"},
        {with_tail("II*\0"s, 16, "CR\x02", 8), "image/x-canon-cr2"},
        {with_tail("II*\0"s, 16), "image/tiff"},
        {with_tail("MZ", 0x100), "application/vnd.microsoft.portable-executable"},
        {mz_dll, "application/vnd.microsoft.portable-executable"},
        {ole + with_tail("", 64, "W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0"s, 20), "application/msword"},
        {ole + with_tail("", 64, "W\0o\0r\0k\0b\0o\0o\0k\0"s, 20), "application/vnd.ms-excel"},
        {ole + with_tail("", 64), "application/x-ole-storage"},
        {"\x1F\x8B\x08\0"s, "application/gzip"},
        {with_tail("", 300, "ustar", 257), "application/x-tar"},
    };
    // Each case compares the whole optional, so a sample expected to sniff as nothing fails if any
    // row matches it.
    for (const auto& c : cases) EXPECT_EQ(sniff_content_type(bytes(c.content)), c.type) << c.content;
}

// Every file of the fixture site, and of the shipped site when it is built, is sniffed. Only
// pages, the icon and the fonts may match a row; for every other file the sniff must give nothing,
// so that its extension decides.
TEST(SniffContentType, NoRowMatchesTheSiteBeyondItsPagesIconAndFonts) {
    // When the shipped site is absent, its directory is replaced by an empty string, which the
    // next line skips.
    for (const char* dir : {LORVAN_FIXTURE_SITE_DIR, LORVAN_SHIPPED_SITE ? LORVAN_SITE_DIR : ""}) {
        if (std::string_view(dir).empty()) continue;
        for (const auto& [path, content] : testing::site_files(dir)) {
            const auto sniffed = sniff_content_type(content);
            std::optional<std::string_view> expected;
            if (path.ends_with(".html")) expected = "text/html";
            if (path.ends_with(".ico")) expected = "image/vnd.microsoft.icon";
            if (path.ends_with(".ttf")) expected = "application/font-sfnt";
            if (path.ends_with(".woff") || path.ends_with(".woff2")) expected = "application/font-woff";
            // The fixture's image carries an XML declaration on purpose: it is typed by extension.
            if (dir == std::string_view(LORVAN_FIXTURE_SITE_DIR) && path == "/image.svg") continue;
            EXPECT_EQ(sniffed, expected) << dir << path;
        }
    }
}

// Valid text and NUL bytes pass through unchanged. A sequence that is valid so far but cut off,
// such as "\xE2\x82" before "A", becomes one replacement. Bytes that can never form a valid
// sequence each get their own: the overlong "\xC0\xAF" gives two, a surrogate three, and a value
// above U+10FFFF four.
TEST(Utf8Lossy, ReplacesEachInvalidSequenceOnce) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x96", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x96"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"a\xC3", "a\xEF\xBF\xBD"},                          // cut at the end
        {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},                // one replacement for the whole beginning
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong: never valid
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_lossy(bytes(c.in)), c.out) << c.in;
}

// Only "%" followed by two hex digits in either case is decoded. Any other "%" stays literal, so
// "%%41" keeps the first "%" and decodes "%41" to "A". "+" is not a space, and "%00" yields a real
// NUL byte.
TEST(PercentDecode, TwoHexDigitsMakeAByteAndNothingElseChanges) {
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"%41%62", "Ab"},   {"%2f%2F", "//"},   {"%5c", "\\"},  {"%4", "%4"},
        {"%", "%"},         {"%zz", "%zz"},     {"%%41", "%A"}, {"a+b", "a+b"},
        {"%00", std::string(1, '\0')}, {"%C3%A9", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const auto decoded = percent_decode(c.in);
        // The decoded result is a byte sequence, so it is turned into a string before comparison.
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.out) << c.in;
    }
}

}  // namespace
}  // namespace lorvan
