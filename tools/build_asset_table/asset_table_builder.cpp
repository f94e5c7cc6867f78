/*
 * Turns a built site directory into generated C++ source plus one blob of Brotli streams.
 * walk_site collects the files depth first in a fixed name order. generate_table then stores
 * identical contents once, compresses each distinct content on up to four threads, and lays the
 * streams into the blob, giving each requested broken stream a copy of its own. It then finds a
 * perfect hash of the paths by trying keys from a fixed splitmix64 sequence, and writes source
 * that pulls the blob in with an assembler .incbin and defines the displacement pairs, the entries
 * in slot order and the script CSP hashes. Because the walk order and the key sequence are fixed,
 * the same site gives the same table.
 */
#include "asset_table_builder.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace lorvan::asset_build {

namespace fs = std::filesystem;

namespace {

// Streams its arguments into one text (this compiler has no std::format yet).
template <typename... Parts>
std::string cat(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// Only ASCII a to z change. Any other byte, non-ASCII included, passes through unchanged, so '_'
// (0x5F) sorts after every folded letter (0x41 to 0x5A).
char fold_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// An empty file gives an empty vector. An open failure or a stream error gives an error text
// naming the file.
std::expected<std::vector<std::uint8_t>, std::string> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::unexpected("cannot open " + file.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::unexpected("cannot read " + file.string());
    return bytes;
}

// Appends the files under dir with paths built as prefix + name. Entries are gathered and sorted
// first, so the result does not depend on the order the system lists them in. On the first error
// it stops, leaving the files found so far in files.
std::expected<void, std::string> walk_directory(const fs::path& dir, const std::string& prefix,
                                                std::vector<SiteFile>& files) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // increment(ec) reports a listing failure through ec, which ends the loop and is returned
    // below.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    if (ec) return std::unexpected("cannot list " + dir.string() + ": " + ec.message());
    std::ranges::sort(entries, [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return walk_order_less(a.path().filename().string(), b.path().filename().string());
    });
    // is_directory and is_regular_file follow links, so a link to a file is read like a file.
    // Other entries, such as sockets or broken links, are skipped.
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // A linked directory is not followed: it could lead back into the site.
        if (entry.is_directory() && !entry.is_symlink()) {
            if (auto walked = walk_directory(entry.path(), prefix + name + "/", files); !walked)
                return walked;
        } else if (entry.is_regular_file()) {
            auto bytes = read_file(entry.path());
            if (!bytes) return std::unexpected(bytes.error());
            files.push_back({prefix + name, std::move(*bytes)});
        }
    }
    return {};
}

// splitmix64: a fixed sequence of candidate keys, so builds are reproducible.
std::uint64_t next_key(std::uint64_t& state) {
    // The state moves by a fixed step on each call, so the Nth key depends only on N and the
    // starting state.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Bucket count is the path count over five, rounded up. A bucket holding more paths than this must
// still find one pair that puts all of them in free slots.
constexpr std::size_t paths_per_pair = 5;
// find_perfect_hash gives up after this many keys.
constexpr int key_attempts = 1000;

// Hashes each path once under key and buckets the paths by g. It then places the buckets largest
// first, so the biggest ones are placed while the most slots are free. For each bucket it tries
// (d1, d2) over [0, n) × [0, n) in order and takes the first pair that sends every member to a
// free slot distinct from the others. If any bucket finds no such pair, the key fails.
std::optional<PerfectHash> try_key(std::span<const std::string> paths, std::uint64_t key) {
    const std::size_t n = paths.size();
    // For example, 12 paths give (12 + 4) / 5 = 3 buckets, and 1 path gives 1.
    const std::size_t pair_count = (n + paths_per_pair - 1) / paths_per_pair;
    std::vector<SlotHashes> hashes;
    hashes.reserve(n);
    for (const std::string& p : paths) hashes.push_back(slot_hashes(p, key));

    std::vector<std::vector<std::size_t>> buckets(pair_count);
    for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % std::uint32_t(pair_count)].push_back(i);
    std::vector<std::size_t> order(pair_count);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps buckets of equal size in index order, so the placement order, and with
    // it the result, is reproducible.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        return buckets[a].size() > buckets[b].size();
    });

    // Displacements of empty buckets stay {0, 0}.
    PerfectHash result{key, std::vector<DisplacementPair>(pair_count), std::vector<std::size_t>(n)};
    std::vector<bool> taken(n, false);
    std::vector<std::uint32_t> candidate;
    for (std::size_t b : order) {
        const std::vector<std::size_t>& bucket = buckets[b];
        if (bucket.empty()) continue;
        bool placed = false;
        for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
            for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
                candidate.clear();
                bool fits = true;
                for (std::size_t i : bucket) {
                    const std::uint32_t slot = displaced(hashes[i], {d1, d2}) % std::uint32_t(n);
                    // Members of the same bucket are checked against each other too, since two of
                    // them can land on the same slot.
                    if (taken[slot] || std::ranges::find(candidate, slot) != candidate.end()) {
                        fits = false;
                        break;
                    }
                    candidate.push_back(slot);
                }
                if (!fits) continue;
                result.displacements[b] = {d1, d2};
                // Slots are marked taken only after the whole bucket fits, so a failed try leaves
                // taken unchanged.
                for (std::size_t k = 0; k < bucket.size(); ++k) {
                    taken[candidate[k]] = true;
                    result.slots[bucket[k]] = candidate[k];
                }
                placed = true;
            }
        }
        if (!placed) return std::nullopt;
    }
    return result;
}

// Decodes the whole stream into a 64 KiB buffer that is reused and thrown away each round. It
// returns true only on SUCCESS, so a stream that ends early (needs more input) counts as not
// decoding, as an error does.
bool decodes(std::span<const std::uint8_t> stream) {
    BrotliDecoderState* s = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    std::size_t in_left = stream.size();
    const std::uint8_t* in = stream.data();
    std::vector<std::uint8_t> sink(1 << 16);
    BrotliDecoderResult r;
    do {
        std::size_t out_left = sink.size();
        std::uint8_t* out = sink.data();
        r = BrotliDecoderDecompressStream(s, &in_left, &in, &out_left, &out, nullptr);
    } while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(s);
    return r == BROTLI_DECODER_RESULT_SUCCESS;
}

// Changes one byte so that the decoder rejects the stream (not merely decodes other bytes).
std::expected<void, std::string> damage_stream(std::vector<std::uint8_t>& stream,
                                               const std::string& path) {
    // Tries positions from the first and, at each, the other values in ascending order, keeping
    // the first change the decoder rejects. A position where no value is rejected gets its byte
    // back before the next one. Each byte can cost up to 255 full decodes.
    for (std::size_t pos = 0; pos < stream.size(); ++pos) {
        const std::uint8_t original = stream[pos];
        for (unsigned value = 0; value < 256; ++value) {
            if (value == original) continue;
            stream[pos] = std::uint8_t(value);
            if (!decodes(stream)) return {};
        }
        stream[pos] = original;
    }
    return std::unexpected("no single byte damages the stream of " + path);
}

std::string cpp_string_literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\' || c == '?' || c < 32 || c > 126)
        {
            // Room for a backslash, three digits and the terminating NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", unsigned(c));
            out += escaped;
        }
        else
            out += char(c);
    }
    return out + "\"";
}

// Accepts ASCII letters, digits and '_', with no digit first. The name is spliced into the source
// as a function name and into the blob's symbol name.
bool is_identifier(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    return std::ranges::all_of(name, [](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::ranges::find(list, item) != list.end();
}

}  // namespace

// Compares unsigned bytes with letters folded to upper case. Only when the folded names are equal,
// as with "A.js" and "a.js", does the plain comparison decide ("A.js" first). This gives the
// strict total order that sort needs.
bool walk_order_less(std::string_view a, std::string_view b) {
    const auto folded_less = [](char x, char y) {
        return static_cast<unsigned char>(fold_upper(x)) < static_cast<unsigned char>(fold_upper(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less))
        return false;
    return a < b;  // names equal when folded: a fixed order all the same
}

// Paths start at "/", so site/css/app.css becomes /css/app.css. If site_dir cannot be checked, it
// is reported as not found.
std::expected<std::vector<SiteFile>, std::string> walk_site(const fs::path& site_dir) {
    std::error_code ec;
    if (!fs::is_directory(site_dir, ec))
        return std::unexpected("site directory not found: " + site_dir.string());
    std::vector<SiteFile> files;
    if (auto walked = walk_directory(site_dir, "/", files); !walked)
        return std::unexpected(walked.error());
    return files;
}

// Starts from Brotli's worst-case size. That call reports 0 when the bound does not fit, and then
// the input size plus 1024 is used instead. The compress call sets size to the bytes it wrote. Any
// failure throws.
std::vector<std::uint8_t> compress_asset_bytes(std::span<const std::uint8_t> bytes) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    if (size == 0) size = bytes.size() + 1024;
    std::vector<std::uint8_t> out(size);
    if (!BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                               out.data()))
        throw std::runtime_error("Brotli encoder failed");
    out.resize(size);
    return out;
}

std::string csp_hash_text(std::span<const std::uint8_t> bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    // Base64 of the 32-byte digest takes 4 × 11 = 44 characters, plus one for the NUL that
    // EVP_EncodeBlock writes.
    unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    const int length = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), std::size_t(length)) + "'";
}

// No paths gives a default PerfectHash (key 0, no pairs, no slots) without any search.
std::expected<PerfectHash, std::string> find_perfect_hash(std::span<const std::string> paths) {
    if (paths.empty()) return PerfectHash{};
    // A fixed start, so attempt k always tries the same key.
    std::uint64_t state = 0x4c6f7276616e4449ULL;
    for (int attempt = 0; attempt < key_attempts; ++attempt)
        if (auto found = try_key(paths, next_key(state))) return std::move(*found);
    return std::unexpected(cat("no perfect hash found for ", paths.size(), " paths"));
}

std::expected<GeneratedTable, std::string> generate_table(const std::vector<SiteFile>& files,
                                                          std::string_view function_name,
                                                          const fs::path& blob_path,
                                                          const StreamFaults& faults) {
    if (!is_identifier(function_name))
        return std::unexpected("not a function name: " + std::string(function_name));
    // Each fault path must name a walked file.
    for (const auto* list : {&faults.cut_last_byte, &faults.damaged})
        for (const std::string& p : *list)
            if (std::ranges::none_of(files, [&](const SiteFile& f) { return f.path == p; }))
                return std::unexpected("no such asset to break: " + p);

    // Identical contents are compressed and stored once; a broken stream gets its own copy.
    std::map<std::vector<std::uint8_t>, std::size_t> unique_index;
    std::vector<const std::vector<std::uint8_t>*> unique_contents;
    std::vector<std::size_t> content_of(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The bytes are copied as a map key only the first time they are seen. unique_contents
        // points at that key, which stays valid because map nodes do not move. For example, files
        // A, B, A give content_of {0, 1, 0}.
        auto [it, added] = unique_index.try_emplace(files[i].bytes, unique_contents.size());
        if (added) unique_contents.push_back(&it->first);
        content_of[i] = it->second;
    }
    std::vector<std::vector<std::uint8_t>> compressed(unique_contents.size());
    {
        // Each worker takes the next index from the atomic counter, so each compressed[k] is
        // written by exactly one thread. Leaving the block joins the jthreads before compressed is
        // read.
        std::atomic<std::size_t> next{0};
        // hardware_concurrency may return 0, which the clamp raises to 1.
        const unsigned workers =
            std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        std::vector<std::jthread> pool;
        for (unsigned w = 0; w < workers; ++w)
            pool.emplace_back([&] {
                for (std::size_t k; (k = next++) < unique_contents.size();)
                    compressed[k] = compress_asset_bytes(*unique_contents[k]);
            });
    }

    std::vector<std::uint8_t> blob;
    // SIZE_MAX marks a content not yet in the blob. The first intact file with that content
    // appends it, and later files reuse its offset.
    std::vector<std::size_t> unique_offset(compressed.size(), SIZE_MAX);
    struct Stored { std::size_t offset, length; };
    std::vector<Stored> stored(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::vector<std::uint8_t>& stream = compressed[content_of[i]];
        const bool cut = contains(faults.cut_last_byte, files[i].path);
        const bool damage = contains(faults.damaged, files[i].path);
        if (!cut && !damage) {
            std::size_t& offset = unique_offset[content_of[i]];
            if (offset == SIZE_MAX) {
                offset = blob.size();
                blob.insert(blob.end(), stream.begin(), stream.end());
            }
            stored[i] = {offset, stream.size()};
            continue;
        }
        // A broken stream is a copy appended on its own, so other files with the same content keep
        // the intact stream. When both faults are asked for, the damage comes before the cut.
        std::vector<std::uint8_t> broken = stream;
        if (damage)
            if (auto done = damage_stream(broken, files[i].path); !done)
                return std::unexpected(done.error());
        if (cut && !broken.empty()) broken.pop_back();
        stored[i] = {blob.size(), broken.size()};
        blob.insert(blob.end(), broken.begin(), broken.end());
    }

    std::vector<std::string> paths;
    for (const SiteFile& f : files) paths.push_back(f.path);
    auto hash = find_perfect_hash(paths);
    if (!hash) return std::unexpected(hash.error());
    std::vector<std::size_t> row_file(files.size());
    // Inverts slots, so row_file[r] is the file whose path hashes to row r.
    for (std::size_t i = 0; i < files.size(); ++i) row_file[hash->slots[i]] = i;

    // The symbol carries the function name, so the blobs of two tables do not clash when they are
    // linked together.
    const std::string blob_symbol = cat("lorvan_asset_streams_", function_name);
    std::string src;
    src += "// Generated by build_asset_table at build time; not kept in version control.\n";
    src += "#include <cstdint>\n#include <span>\n\n#include \"assets/asset_table.hpp\"\n\n";
    if (!blob.empty()) {
        std::string quoted_blob;
        // Backslashes and quotes are escaped for the assembler's quoted file name.
        for (char c : blob_path.string()) {
            if (c == '"' || c == '\\') quoted_blob += '\\';
            quoted_blob += c;
        }
        // The streams go in with one assembler include: fast however large the site grows.
        src += "__asm__(\n";
        // The streams go into read-only data, aligned to 16, with a hidden global symbol. The
        // .size line computes the length as the end position minus the symbol, which is the blob's
        // length.
        src += "    \".pushsection .rodata\\n\"\n";
        src += "    \".balign 16\\n\"\n";
        for (const std::string& line : {cat(".globl ", blob_symbol), cat(".hidden ", blob_symbol),
                                        cat(".type ", blob_symbol, ", @object"), blob_symbol + ":"})
            src += "    " + cpp_string_literal(line + "\n") + "\n";
        src += "    " + cpp_string_literal(".incbin \"" + quoted_blob + "\"\n") + "\n";
        src += "    " + cpp_string_literal(cat(".size ", blob_symbol, ", .-", blob_symbol, "\n")) + "\n";
        src += "    \".popsection\\n\");\n\n";
        // The declared bound matches the blob's size, so the C++ side sees the whole array.
        src += cat("extern \"C\" const std::uint8_t ", blob_symbol, "[", blob.size(), "];\n\n");
    }
    src += "namespace {\n\nusing namespace lorvan;\n\n";
    src += cat("constexpr std::uint64_t hash_key = ", hash->hash_key, "ULL;\n\n");
    if (!files.empty()) {
        src += "constinit const DisplacementPair displacements[] = {\n";
        for (const DisplacementPair& d : hash->displacements)
            src += cat("    {", d.d1, "u, ", d.d2, "u},\n");
        src += "};\n\nconstinit const AssetEntry entries[] = {\n";
        // Entries are written in slot order, so a path's row equals its slot. Each entry holds the
        // path, a pointer and length into the blob, and the uncompressed size.
        for (std::size_t row = 0; row < files.size(); ++row) {
            const std::size_t i = row_file[row];
            src += cat("    {", cpp_string_literal(files[i].path), ", {", blob_symbol, " + ",
                       stored[i].offset, ", ", stored[i].length, "}, ", files[i].bytes.size(),
                       "u},\n");
        }
        src += "};\n\n";
    }
    std::string scripts;
    // Only paths ending in ".js" get a script hash, computed over the uncompressed bytes.
    for (const SiteFile& f : files)
        if (f.path.size() >= 3 && f.path.ends_with(".js"))
            scripts += cat("    {CspHashKind::script, ", cpp_string_literal(csp_hash_text(f.bytes)),
                           "},\n");
    if (!scripts.empty()) src += "constinit const CspHashSource script_hashes[] = {\n" + scripts + "};\n\n";
    src += "}  // namespace\n\nnamespace lorvan {\n\n";
    src += cat("AssetTable ", function_name, "() {\n");
    // With no files, empty spans stand in for the displacement and entry arrays.
    src += cat("    return AssetTable(AssetMap<AssetEntry>{", files.empty() ? "{}" : "displacements",
               ", ", files.empty() ? "{}" : "entries", ", hash_key},\n");
    // The page hash map passed here is always empty.
    src += cat("                      ",
               scripts.empty() ? "std::span<const CspHashSource>{}" : "script_hashes",
               ", AssetMap<PageHashRow>{});\n");
    src += "}\n\n}  // namespace lorvan\n";
    return GeneratedTable{std::move(src), std::move(blob)};
}

}  // namespace lorvan::asset_build
