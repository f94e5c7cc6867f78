// Reading a site folder from disk, to check generated tables against the files they came from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace lorvan::testing {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Request path ("/" + relative path) to the file's bytes, for every file under `dir`.
inline std::map<std::string, std::vector<std::uint8_t>> site_files(const std::filesystem::path& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files["/" + entry.path().lexically_relative(dir).generic_string()] = read_bytes(entry.path());
    return files;
}

}  // namespace lorvan::testing
