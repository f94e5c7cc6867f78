/*
 * Reads the process's command line from /proc/self/cmdline by splitting its bytes at each NUL, and
 * makes an empty channel data queue with its own mutex and map.
 */
#include "shell/shell_states.hpp"

#include <fstream>
#include <iterator>

namespace lorvan {

EnvironmentRecord collect_command_line() {
    EnvironmentRecord record;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    // A trailing NUL ends the loop without adding an empty argument, while two NULs in a row give
    // an empty one; an unreadable file gives no arguments.
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        record.args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return record;
}

ChannelDataQueue new_shared_hash_map() { return {}; }

}  // namespace lorvan
