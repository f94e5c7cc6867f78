// build_asset_table: turns a built static site into the asset table's generated source.
// Usage: build_asset_table <site dir> <out source> <out blob> <function name>
//                          [--depfile <file>] [--cut-last-byte <path>]... [--damage <path>]...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "asset_table_builder.hpp"

namespace {

bool write_if_changed(const std::filesystem::path& file, std::string_view bytes) {
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

std::string depfile_escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Every file and folder of the site, so that any change there, whoever makes it, runs the
// generator again (a folder's time changes when a file comes or goes).
std::string site_depfile(const std::filesystem::path& site_dir, const std::string& target) {
    std::string text = depfile_escaped(target) + ":";
    const auto add = [&](const std::filesystem::path& p) {
        text += " \\\n  " + depfile_escaped(std::filesystem::absolute(p).string());
    };
    add(site_dir);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(site_dir))
        if (entry.is_directory() || entry.is_regular_file()) add(entry.path());
    return text + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lorvan::asset_build;
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: build_asset_table <site dir> <out source> <out blob> <function name> "
                     "[--cut-last-byte <path>]... [--damage <path>]...\n");
        return 2;
    }
    StreamFaults faults;
    std::string depfile;
    for (int i = 5; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc ||
            (flag != "--cut-last-byte" && flag != "--damage" && flag != "--depfile")) {
            std::fprintf(stderr, "build_asset_table: unknown argument %s\n", argv[i]);
            return 2;
        }
        if (flag == "--depfile")
            depfile = argv[++i];
        else
            (flag == "--damage" ? faults.damaged : faults.cut_last_byte).emplace_back(argv[++i]);
    }
    const std::filesystem::path blob_path = std::filesystem::absolute(argv[3]);
    try {
        auto files = walk_site(argv[1]);
        if (!files) {
            std::fprintf(stderr, "build_asset_table: %s\n", files.error().c_str());
            return 1;
        }
        auto table = generate_table(*files, argv[4], blob_path, faults);
        if (!table) {
            std::fprintf(stderr, "build_asset_table: %s\n", table.error().c_str());
            return 1;
        }
        const std::string_view blob(reinterpret_cast<const char*>(table->streams.data()),
                                    table->streams.size());
        // Unchanged outputs keep their times, so an unchanged site compiles nothing again.
        if (!write_if_changed(blob_path, blob) || !write_if_changed(argv[2], table->source) ||
            (!depfile.empty() &&
             !write_if_changed(depfile, site_depfile(argv[1], std::filesystem::absolute(argv[2]).string())))) {
            std::fprintf(stderr, "build_asset_table: cannot write the outputs\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "build_asset_table: %s\n", e.what());
        return 1;
    }
    return 0;
}
