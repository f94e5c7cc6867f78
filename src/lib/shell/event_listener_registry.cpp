/*
 * Keeps event listeners per event name, guarded by one mutex. Ids come from a single counter
 * shared by all events, starting at 1, so an id is unique across names until the counter wraps.
 */
#include "shell/event_listener_registry.hpp"

#include <algorithm>

namespace lorvan {

std::uint32_t EventListenerRegistry::listen(const std::string& event, std::string webview_label,
                                            std::uint32_t handler, std::string document) {
    std::lock_guard lock(mutex_);
    const std::uint32_t id = next_id_++;
    listeners_[event].push_back({id, std::move(webview_label), handler, std::move(document)});
    return id;
}

bool EventListenerRegistry::unlisten(const std::string& event, std::uint32_t id) {
    std::lock_guard lock(mutex_);
    auto found = listeners_.find(event);
    if (found == listeners_.end()) return false;
    const auto removed = std::erase_if(found->second, [&](const auto& l) { return l.id == id; });
    // A page may use a new name each time: a name nobody listens to keeps no entry.
    if (found->second.empty()) listeners_.erase(found);
    return removed > 0;
}

void EventListenerRegistry::forget_webview(const std::string& webview_label) {
    std::lock_guard lock(mutex_);
    for (auto found = listeners_.begin(); found != listeners_.end();) {
        std::erase_if(found->second, [&](const auto& l) { return l.webview_label == webview_label; });
        // An emptied name is erased through the returned iterator: if web view "a" was the only
        // listener of "x", the name "x" disappears.
        found = found->second.empty() ? listeners_.erase(found) : std::next(found);
    }
}

std::vector<EventListener> EventListenerRegistry::listeners(const std::string& event) const {
    std::lock_guard lock(mutex_);
    auto found = listeners_.find(event);
    // Returns a copy, so the emitter can walk it after the lock is released while listen and
    // unlisten keep changing the map.
    return found == listeners_.end() ? std::vector<EventListener>{} : found->second;
}

}  // namespace lorvan
