// Which page listens to which event: the event service fills it, emitting reads it.
// Threads: any; guarded by a mutex.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lorvan {

struct EventListener {
    std::uint32_t id = 0;
    std::string webview_label;  // empty: any web view
    std::uint32_t handler = 0;  // the page-side callback id
    std::string document;       // the document that listens: only it is handed the event
};

class EventListenerRegistry {
public:
    std::uint32_t listen(const std::string& event, std::string webview_label, std::uint32_t handler,
                         std::string document);
    bool unlisten(const std::string& event, std::uint32_t id);
    // Every listener of that web view, as its page is replaced: their handlers went with it.
    void forget_webview(const std::string& webview_label);
    std::vector<EventListener> listeners(const std::string& event) const;

private:
    mutable std::mutex mutex_;
    std::uint32_t next_id_ = 1;
    std::map<std::string, std::vector<EventListener>> listeners_;
};

}  // namespace lorvan
