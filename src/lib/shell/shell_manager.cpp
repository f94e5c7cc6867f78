/*
 * Both find_window lookups scan the windows under windows_mutex and return a copy of the first
 * entry whose label or id matches, so callers already holding that mutex must not call them.
 */
#include "shell/shell_manager.hpp"

namespace lorvan {

std::optional<WindowEntry> ShellManager::find_window(const std::string& label) const {
    std::lock_guard lock(windows_mutex);
    for (const WindowEntry& w : windows)
        if (w.label == label) return w;
    return std::nullopt;
}

std::optional<WindowEntry> ShellManager::find_window(WindowId id) const {
    std::lock_guard lock(windows_mutex);
    for (const WindowEntry& w : windows)
        if (w.id == id) return w;
    return std::nullopt;
}

}  // namespace lorvan
