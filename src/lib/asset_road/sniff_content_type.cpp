/*
 * Recognises a file format from its leading bytes. Each row of the signatures table pairs a kind
 * and a content type with a test built from small matchers at fixed offsets. sniff_content_type
 * returns the type of the first row whose test passes, so row order settles overlaps between
 * formats that share a start. The text checks for HTML, XML and shell scripts come last. The kinds
 * array is computed from the same table at compile time, so sniff_signature_kinds lists the rows
 * in test order.
 */
#include "asset_road/sniff_content_type.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace lorvan {

namespace {

using Bytes = std::span<const std::uint8_t>;

// `sig` at `offset`; "?" in a signature is not special: every byte is compared.
bool at(Bytes b, std::size_t offset, std::string_view sig) {
    // This bounds check stops every matcher from reading past the buffer: content shorter than
    // offset plus signature never matches. For example, "tar" needs at least 262 bytes.
    if (b.size() < offset + sig.size()) return false;
    // Signature chars are compared as unsigned bytes, so an escape such as "\xFF" matches byte 255
    // whether char is signed or not.
    return std::equal(sig.begin(), sig.end(), b.begin() + offset,
                      [](char s, std::uint8_t c) { return static_cast<std::uint8_t>(s) == c; });
}
bool starts(Bytes b, std::string_view sig) { return at(b, 0, sig); }
bool starts_any(Bytes b, std::initializer_list<std::string_view> sigs) {
    return std::ranges::any_of(sigs, [&](std::string_view s) { return starts(b, s); });
}
bool contains(Bytes b, std::string_view needle, std::size_t limit = SIZE_MAX) {
    // The window is the first `limit` bytes, or the whole content by default. "mkv" and "webm"
    // look only within the first 64 bytes.
    const Bytes window = b.first(std::min(b.size(), limit));
    // The projection turns each needle char into an unsigned byte before comparing. search returns
    // an empty range when nothing is found, and also for an empty needle, so an empty needle reads
    // as absent.
    return !std::ranges::search(window, needle, {}, {}, [](char c) { return static_cast<std::uint8_t>(c); })
                .empty();
}
// Little-endian: the bytes 01 02 03 04 read as 0x04030201. The caller must make sure four bytes
// exist at the offset.
std::uint32_t le32(Bytes b, std::size_t offset) {
    return std::uint32_t(b[offset]) | std::uint32_t(b[offset + 1]) << 8 |
           std::uint32_t(b[offset + 2]) << 16 | std::uint32_t(b[offset + 3]) << 24;
}

using namespace std::string_view_literals;

// The ISO base media file box "ftyp" and its major brand.
bool ftyp_brand(Bytes b, std::initializer_list<std::string_view> brands) {
    // The box size in bytes 0 to 3 is not checked; only the type at offset 4 and the brand at
    // offset 8 are.
    if (!at(b, 4, "ftyp")) return false;
    return std::ranges::any_of(brands, [&](std::string_view brand) { return at(b, 8, brand); });
}
bool riff(Bytes b, std::string_view form) { return starts(b, "RIFF") && at(b, 8, form); }
bool zip(Bytes b) { return starts_any(b, {"PK\x03\x04"sv, "PK\x05\x06"sv, "PK\x07\x08"sv}); }
// A zip whose first entry is the stored "mimetype" file, as EPUB, OpenRaster and OpenDocument do.
bool zip_mimetype(Bytes b, std::string_view type) {
    // In a zip local header the file name starts at offset 30. When the first entry is named
    // "mimetype" and has no extra field, its contents start at 38, right after the eight name
    // bytes.
    return starts(b, "PK\x03\x04"sv) && at(b, 30, "mimetype") && at(b, 38, type);
}
constexpr std::string_view ole_magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv;
// A compound (OLE) file that holds a stream of this name (written in UTF-16 there).
bool ole_stream(Bytes b, std::string_view name) {
    if (!starts(b, ole_magic)) return false;
    std::string wide;
    // Each ASCII char is followed by a zero byte, which is its UTF-16LE form: "Book" becomes
    // "B\0o\0o\0k\0". That pattern is then searched for in the whole file.
    for (char c : name) {
        wide += c;
        wide += '\0';
    }
    return contains(b, wide);
}

// Whether an MZ image is a library: its PE header carries the DLL characteristic.
bool pe_is_dll(Bytes b) {
    if (b.size() < 0x40) return false;
    // The 32-bit value at 0x3C is the offset of the PE header. The check below needs 24 bytes from
    // that offset because the flags are read at pe + 22 and pe + 23.
    const std::uint32_t pe = le32(b, 0x3C);
    if (std::size_t(pe) + 24 > b.size() || !at(b, pe, "PE\0\0"sv)) return false;
    // The two bytes are read as a little-endian 16-bit value; if bit 0x2000 is set, the image is a
    // library.
    const unsigned characteristics = b[pe + 22] | (b[pe + 23] << 8);
    return (characteristics & 0x2000) != 0;
}

bool html(Bytes b) {
    std::size_t i = 0;
    while (i < b.size() && (b[i] == 9 || b[i] == 10 || b[i] == 12 || b[i] == 13 || b[i] == 32)) ++i;
    const Bytes rest = b.subspan(i);
    static constexpr std::string_view tags[] = {
        "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
        "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};
    for (std::string_view tag : tags) {
        // A tag needs at least one more byte after it, so content that is exactly "<html" does not
        // match.
        if (rest.size() <= tag.size()) continue;
        const bool same = std::equal(tag.begin(), tag.end(), rest.begin(), [](char t, std::uint8_t c) {
            // Only the content is uppercased, and the table is written in capitals, so "<Html>"
            // and "<!doctype html>" both match.
            const std::uint8_t upper = (c >= 'a' && c <= 'z') ? std::uint8_t(c - 32) : c;
            return static_cast<std::uint8_t>(t) == upper;
        });
        const std::uint8_t next = rest[tag.size()];
        // The byte after the tag must be a space or ">". So "<p>" and "<body class" match, while
        // "<br/>" and "<bold>" do not.
        if (same && (next == ' ' || next == '>')) return true;
    }
    return false;
}

bool xml(Bytes b) {
    std::size_t i = 0;
    while (i < b.size() && (b[i] == 9 || b[i] == 10 || b[i] == 12 || b[i] == 13 || b[i] == 32)) ++i;
    const Bytes rest = b.subspan(i);
    // The character after "<?xml" must be whitespace, so content starting "<?xml-stylesheet" is
    // not XML here.
    return starts(rest, "<?xml") && rest.size() > 5 && (rest[5] == ' ' || rest[5] == '\t' ||
                                                        rest[5] == '\r' || rest[5] == '\n');
}

// One table row: the short kind name, the content type to return, and a plain function pointer.
// Captureless lambdas convert to that pointer, which lets the whole table be constexpr.
struct Signature {
    std::string_view kind;
    std::string_view type;
    bool (*test)(Bytes);
};

// First match wins. "cr2" comes before "tif" because both start with "II*\0", "opus" before "ogg",
// and "deb" before "ar". The zip-based office and EPUB rows come before "zip", and "msi" comes
// after the Word, Excel and PowerPoint rows, so it only takes the remaining OLE files.
constexpr Signature signatures[] = {
    {"wasm", "application/wasm", [](Bytes b) { return starts(b, "\0asm\x01\0\0\0"sv); }},
    {"elf", "application/x-executable", [](Bytes b) { return starts(b, "\x7F" "ELF"sv); }},
    {"exe", "application/vnd.microsoft.portable-executable",
     [](Bytes b) { return starts(b, "MZ") && !pe_is_dll(b); }},
    {"dll", "application/vnd.microsoft.portable-executable",
     [](Bytes b) { return starts(b, "MZ") && pe_is_dll(b); }},
    {"class", "application/java-vm", [](Bytes b) { return starts(b, "\xCA\xFE\xBA\xBE"sv); }},
    {"bc", "application/x-llvm", [](Bytes b) { return starts(b, "BC\xC0\xDE"sv); }},
    {"mach", "application/x-mach-binary",
     [](Bytes b) {
         return starts_any(b, {"\xFE\xED\xFA\xCE"sv, "\xFE\xED\xFA\xCF"sv, "\xCE\xFA\xED\xFE"sv,
                               "\xCF\xFA\xED\xFE"sv});
     }},
    {"dex", "application/vnd.android.dex",
     [](Bytes b) { return starts(b, "dex\n") && b.size() >= 8 && b[7] == 0; }},
    {"dey", "application/vnd.android.dey",
     [](Bytes b) { return starts(b, "dey\n") && b.size() >= 8 && b[7] == 0; }},
    {"der", "application/x-x509-ca-cert",
     [](Bytes b) { return starts(b, "\x30\x82"sv) && at(b, 4, "\x30\x82"sv); }},
    {"obj", "application/x-coff",
     [](Bytes b) { return starts_any(b, {"\x4C\x01"sv, "\x64\x86"sv, "\x64\xAA"sv}); }},
    {"pem", "application/x-pem-file", [](Bytes b) { return starts(b, "-----BEGIN "); }},
    {"epub", "application/epub+zip", [](Bytes b) { return zip_mimetype(b, "application/epub+zip"); }},
    {"mobi", "application/x-mobipocket-ebook", [](Bytes b) { return at(b, 60, "BOOKMOBI"); }},
    {"jpg", "image/jpeg", [](Bytes b) { return starts(b, "\xFF\xD8\xFF"sv); }},
    {"jp2", "image/jp2", [](Bytes b) { return starts(b, "\0\0\0\x0CjP  \r\n\x87\n"sv); }},
    {"png", "image/png", [](Bytes b) { return starts(b, "\x89PNG\r\n\x1A\n"sv); }},
    {"gif", "image/gif", [](Bytes b) { return starts_any(b, {"GIF87a"sv, "GIF89a"sv}); }},
    {"webp", "image/webp", [](Bytes b) { return riff(b, "WEBP"); }},
    {"cr2", "image/x-canon-cr2", [](Bytes b) { return starts(b, "II*\0"sv) && at(b, 8, "CR"); }},
    {"tif", "image/tiff", [](Bytes b) { return starts_any(b, {"II*\0"sv, "MM\0*"sv}); }},
    {"bmp", "image/bmp",
     [](Bytes b) { return starts(b, "BM") && b.size() >= 26 && at(b, 6, "\0\0\0\0"sv); }},
    {"jxr", "image/jxr", [](Bytes b) { return starts(b, "II\xBC"sv); }},
    {"psd", "image/vnd.adobe.photoshop", [](Bytes b) { return starts(b, "8BPS"); }},
    {"ico", "image/vnd.microsoft.icon", [](Bytes b) { return starts(b, "\0\0\x01\0"sv); }},
    {"heif", "image/heif",
     [](Bytes b) {
         // ftyp_brand compares only the major brand at offset 8, so compatible brands later in the
         // box play no part; a major brand of "mif1" gives image/heif.
         return ftyp_brand(b, {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs",
                               "mif1", "msf1"});
     }},
    {"avif", "image/avif", [](Bytes b) { return ftyp_brand(b, {"avif", "avis"}); }},
    {"jxl", "image/jxl",
     [](Bytes b) { return starts_any(b, {"\xFF\x0A"sv, "\0\0\0\x0CJXL \r\n\x87\n"sv}); }},
    {"ora", "image/openraster", [](Bytes b) { return zip_mimetype(b, "image/openraster"); }},
    {"djvu", "image/vnd.djvu",
     [](Bytes b) { return starts(b, "AT&TFORM") && at(b, 12, "DJV"); }},
    {"mp4", "video/mp4",
     [](Bytes b) {
         // Brands are compared byte for byte, trailing spaces included, so "F4V " needs a space at
         // offset 11.
         return ftyp_brand(b, {"avc1", "dash", "iso2", "iso3", "iso4", "iso5", "iso6", "isom",
                               "mmp4", "mp41", "mp42", "mp4v", "mp71", "MSNV", "NDAS", "NDSC",
                               "NDSH", "NDSM", "NDSP", "NDSS", "NDXC", "NDXH", "NDXM", "NDXP",
                               "NDXS", "F4V ", "F4P "});
     }},
    {"m4v", "video/x-m4v", [](Bytes b) { return ftyp_brand(b, {"M4V ", "M4VH", "M4VP"}); }},
    {"mkv", "video/x-matroska",
     [](Bytes b) { return starts(b, "\x1A\x45\xDF\xA3"sv) && contains(b, "matroska", 64); }},
    {"webm", "video/webm",
     [](Bytes b) { return starts(b, "\x1A\x45\xDF\xA3"sv) && contains(b, "webm", 64); }},
    {"mov", "video/quicktime",
     [](Bytes b) { return ftyp_brand(b, {"qt  "}) || at(b, 4, "moov"); }},
    {"avi", "video/vnd.avi", [](Bytes b) { return riff(b, "AVI "); }},
    {"wmv", "video/x-ms-wmv",
     [](Bytes b) { return starts(b, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9"sv); }},
    {"mpg", "video/mpeg",
     [](Bytes b) { return starts_any(b, {"\0\0\x01\xBA"sv, "\0\0\x01\xB3"sv}); }},
    {"flv", "video/x-flv", [](Bytes b) { return starts(b, "FLV\x01"sv); }},
    {"midi", "audio/midi", [](Bytes b) { return starts(b, "MThd"); }},
    {"mp3", "audio/mpeg",
     [](Bytes b) { return starts_any(b, {"ID3"sv, "\xFF\xFB"sv, "\xFF\xF3"sv, "\xFF\xF2"sv}); }},
    {"m4a", "audio/mp4", [](Bytes b) { return ftyp_brand(b, {"M4A "}); }},
    {"opus", "audio/opus", [](Bytes b) { return starts(b, "OggS") && at(b, 28, "OpusHead"); }},
    {"ogg", "audio/ogg", [](Bytes b) { return starts(b, "OggS"); }},
    {"flac", "audio/flac", [](Bytes b) { return starts(b, "fLaC"); }},
    {"wav", "audio/wav", [](Bytes b) { return riff(b, "WAVE"); }},
    {"amr", "audio/amr", [](Bytes b) { return starts(b, "#!AMR\n"); }},
    {"aac", "audio/aac", [](Bytes b) { return starts_any(b, {"\xFF\xF1"sv, "\xFF\xF9"sv}); }},
    {"aiff", "audio/aiff",
     [](Bytes b) { return starts(b, "FORM") && (at(b, 8, "AIFF") || at(b, 8, "AIFC")); }},
    {"dsf", "audio/x-dsf", [](Bytes b) { return starts(b, "DSD "); }},
    {"ape", "audio/x-ape", [](Bytes b) { return starts(b, "MAC "); }},
    {"woff", "application/font-woff", [](Bytes b) { return starts(b, "wOFF\0\x01\0\0"sv); }},
    {"woff2", "application/font-woff", [](Bytes b) { return starts(b, "wOF2\0\x01\0\0"sv); }},
    {"ttf", "application/font-sfnt", [](Bytes b) { return starts(b, "\0\x01\0\0\0"sv); }},
    {"otf", "application/font-sfnt", [](Bytes b) { return starts(b, "OTTO\0"sv); }},
    {"doc", "application/msword", [](Bytes b) { return ole_stream(b, "WordDocument"); }},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     [](Bytes b) { return zip(b) && contains(b, "word/document.xml"); }},
    {"xls", "application/vnd.ms-excel",
     [](Bytes b) { return ole_stream(b, "Workbook") || ole_stream(b, "Book"); }},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     [](Bytes b) { return zip(b) && contains(b, "xl/workbook.xml"); }},
    {"ppt", "application/vnd.ms-powerpoint",
     [](Bytes b) { return ole_stream(b, "PowerPoint Document"); }},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation",
     [](Bytes b) { return zip(b) && contains(b, "ppt/presentation.xml"); }},
    {"odt", "application/vnd.oasis.opendocument.text",
     [](Bytes b) { return zip_mimetype(b, "application/vnd.oasis.opendocument.text"); }},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet",
     [](Bytes b) { return zip_mimetype(b, "application/vnd.oasis.opendocument.spreadsheet"); }},
    {"odp", "application/vnd.oasis.opendocument.presentation",
     [](Bytes b) { return zip_mimetype(b, "application/vnd.oasis.opendocument.presentation"); }},
    // Listed twice in the order of the rows; the first one already takes every EPUB.
    {"epub", "application/epub+zip", [](Bytes b) { return zip_mimetype(b, "application/epub+zip"); }},
    {"zip", "application/zip", [](Bytes b) { return zip(b); }},
    {"tar", "application/x-tar", [](Bytes b) { return at(b, 257, "ustar"); }},
    {"rar", "application/vnd.rar",
     [](Bytes b) { return starts_any(b, {"Rar!\x1A\x07\0"sv, "Rar!\x1A\x07\x01\0"sv}); }},
    {"gz", "application/gzip", [](Bytes b) { return starts(b, "\x1F\x8B\x08"sv); }},
    {"bz2", "application/x-bzip2", [](Bytes b) { return starts(b, "BZh"); }},
    {"7z", "application/x-7z-compressed", [](Bytes b) { return starts(b, "7z\xBC\xAF\x27\x1C"sv); }},
    {"xz", "application/x-xz", [](Bytes b) { return starts(b, "\xFD" "7zXZ\0"sv); }},
    {"pdf", "application/pdf", [](Bytes b) { return starts(b, "%PDF-"); }},
    {"swf", "application/x-shockwave-flash",
     [](Bytes b) {
         // The fourth byte is the format version, a small number, never a text character.
         return starts_any(b, {"FWS"sv, "CWS"sv, "ZWS"sv}) && b.size() > 3 && b[3] >= 1 && b[3] < 32;
     }},
    {"rtf", "application/rtf", [](Bytes b) { return starts(b, "{\\rtf"); }},
    {"eot", "application/vnd.ms-fontobject",
     [](Bytes b) {
         // "LP" must appear at offset 34, and the four bytes at offset 8 must be one of the three
         // listed values. Content under 36 bytes never matches.
         return at(b, 34, "LP") && (at(b, 8, "\0\0\x01\0"sv) || at(b, 8, "\x01\0\x02\0"sv) ||
                                    at(b, 8, "\x02\0\x02\0"sv));
     }},
    {"ps", "application/postscript", [](Bytes b) { return starts(b, "%!"); }},
    {"sqlite", "application/vnd.sqlite3", [](Bytes b) { return starts(b, "SQLite format 3\0"sv); }},
    {"nes", "application/x-nintendo-nes-rom", [](Bytes b) { return starts(b, "NES\x1A"sv); }},
    {"crx", "application/x-chrome-extension", [](Bytes b) { return starts(b, "Cr24"); }},
    {"cab", "application/vnd.ms-cab-compressed",
     [](Bytes b) { return starts_any(b, {"MSCF\0\0\0\0"sv, "ISc("sv}); }},
    {"deb", "application/vnd.debian.binary-package",
     [](Bytes b) { return starts(b, "!<arch>\ndebian-binary"); }},
    {"ar", "application/x-archive", [](Bytes b) { return starts(b, "!<arch>\n"); }},
    {"Z", "application/x-compress", [](Bytes b) { return starts_any(b, {"\x1F\xA0"sv, "\x1F\x9D"sv}); }},
    {"lz", "application/x-lzip", [](Bytes b) { return starts(b, "LZIP"); }},
    {"rpm", "application/x-rpm", [](Bytes b) { return starts(b, "\xED\xAB\xEE\xDB"sv); }},
    {"dcm", "application/dicom", [](Bytes b) { return at(b, 128, "DICM"); }},
    {"zst", "application/zstd", [](Bytes b) { return starts(b, "\x28\xB5\x2F\xFD"sv); }},
    {"msi", "application/x-ole-storage", [](Bytes b) { return starts(b, ole_magic); }},
    {"cpio", "application/x-cpio",
     [](Bytes b) {
         // After this row only the text tests remain. html and xml skip leading whitespace, but
         // "sh" needs "#!/" at the very first byte.
         return starts_any(b, {"070707"sv, "070701"sv, "070702"sv, "\xC7\x71"sv, "\x71\xC7"sv});
     }},
    {"html", "text/html", html},
    {"xml", "text/xml", xml},
    {"sh", "text/x-shellscript", [](Bytes b) { return starts(b, "#!/"); }},
};
// Ties the table to the count of 93 stated in the header. Adding or removing a row stops the build
// until both agree.
static_assert(std::size(signatures) == 93);

// Built at compile time by an immediately invoked lambda and kept in static storage, so the span
// that sniff_signature_kinds returns never dangles. The repeated "epub" row appears twice here as
// well.
constexpr auto kinds = [] {
    std::array<std::string_view, std::size(signatures)> k{};
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = signatures[i].kind;
    return k;
}();

}  // namespace

// A linear scan in table order. Empty content matches no row, because every test needs at least
// one byte, so it returns nothing.
std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> content) {
    for (const Signature& s : signatures)
        if (s.test(content)) return s.type;
    return std::nullopt;
}

// The span covers all 93 kinds, both "epub" entries included, in the order sniff_content_type
// tries them.
std::span<const std::string_view> sniff_signature_kinds() { return kinds; }

}  // namespace lorvan
