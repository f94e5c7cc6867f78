// The "event" service's answers: pages listen to and emit named events through the shell's
// listener registry; an emitted event reaches each listener's page as a call of its handler.
#include "shell/services/service_commands.hpp"

#include <algorithm>
#include <cctype>

#include "shell/shell_manager.hpp"

namespace lorvan {
namespace {

// Event names are plain words, so a name can never be confused with a page's script.
bool valid_event_name(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    });
}

std::expected<std::string, std::string> event_arg(const nlohmann::json& args) {
    if (!args.is_object() || !args.contains("event") || !args["event"].is_string())
        return std::unexpected(std::string("missing text argument \"event\""));
    std::string name = args["event"].get<std::string>();
    if (!valid_event_name(name))
        return std::unexpected(std::string(
            "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
    return name;
}

std::expected<std::uint32_t, std::string> number_arg(const nlohmann::json& args, const char* key) {
    if (!args.is_object() || !args.contains(key) || !args[key].is_number_unsigned() ||
        args[key].get<std::uint64_t>() > 0xffffffffu)
        return std::unexpected("missing number argument \"" + std::string(key) + "\"");
    return args[key].get<std::uint32_t>();
}

std::string ascii_json(const nlohmann::json& value) {
    return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// One script a document for all its listeners: the payload is written once, so an event costs
// its payload plus a short call a listener, however many listeners a page has asked for.
// The script runs in whatever document the view shows by then, so it first makes sure that is
// the listening one, before anything of the page can see the payload.
// Listeners share that one payload, frozen all the way down first (one pass over it), so no
// listener sees what another did to it; copies for each would cost payload times listeners.
// A listener that throws has its error reported to the page's console, and the next one runs.
// Every value goes in as ASCII-only JSON.
std::string delivery_script(const std::string& event, const std::string& payload_text,
                            const std::string& document,
                            const std::vector<const EventListener*>& listeners) {
    std::string script =
        "(function (event, payload, document) {"
        " const internals = window.__LORVAN_INTERNALS__;"
        " if (!internals || typeof internals.isDocument !== 'function'"
        " || !internals.isDocument(document)) return;"
        " const settle = internals.settleCall;"
        " const report = typeof reportError === 'function' ? reportError"
        " : (error) => setTimeout(() => { throw error; });"
        " const open = [payload];"
        " while (open.length) { const value = open.pop();"
        " if (value && typeof value === 'object' && !Object.isFrozen(value)) {"
        " Object.freeze(value); for (const inner of Object.values(value)) open.push(inner); } }"
        " const deliver = (handler, id) => {"
        " try { settle(handler, Object.freeze({ event, id, payload }), document); }"
        " catch (error) { report(error); } };";
    for (const EventListener* listener : listeners)
        script += " deliver(" + std::to_string(listener->handler) + ", " +
                  std::to_string(listener->id) + ");";
    script += " })(" + ascii_json(event) + ", " + payload_text + ", " + ascii_json(document) + ");";
    return script;
}

// Delivers to the listeners whose web view (or that web view's window) is named `target`, or
// to all listeners when there is no target.
void deliver(const ShellHandle& shell, const std::string& event, const nlohmann::json& payload,
             const std::optional<std::string>& target) {
    const std::vector<EventListener> listeners = shell->listeners.listeners(event);
    if (listeners.empty()) return;
    struct Reached {
        WindowId window;
        const std::string* document;
        std::vector<const EventListener*> listeners;
    };
    std::vector<Reached> reached;
    {
        std::lock_guard lock(shell->windows_mutex);
        for (const WindowEntry& window : shell->windows)
            for (const WebViewEntry& view : window.web_views) {
                if (target && *target != view.label && *target != window.label) continue;
                for (const EventListener& listener : listeners) {
                    if (listener.webview_label != view.label) continue;
                    auto same = std::find_if(reached.begin(), reached.end(), [&](const Reached& r) {
                        return r.window == window.id && *r.document == listener.document;
                    });
                    if (same == reached.end())
                        reached.push_back({window.id, &listener.document, {&listener}});
                    else
                        same->listeners.push_back(&listener);
                }
            }
    }
    if (reached.empty()) return;
    const std::string payload_text = ascii_json(payload);
    for (const Reached& r : reached)
        shell->layer().evaluate_script(r.window,
                                       delivery_script(event, payload_text, *r.document, r.listeners));
}

}  // namespace

void add_event_commands(CoreService& service) {
    service.add_command("listen", [](const ShellHandle& shell, const nlohmann::json& args,
                                     const CommandCaller& caller) -> CommandResult {
        auto event = event_arg(args);
        if (!event) return std::unexpected(event.error());
        auto handler = number_arg(args, "handler");
        if (!handler) return std::unexpected(handler.error());
        // The listener lives in the calling web view; that is where its events are delivered.
        return shell->listeners.listen(*event, caller.webview_label, *handler, caller.document);
    });
    service.add_command("unlisten", [](const ShellHandle& shell, const nlohmann::json& args,
                                       const CommandCaller&) -> CommandResult {
        auto event = event_arg(args);
        if (!event) return std::unexpected(event.error());
        auto id = number_arg(args, "eventId");
        if (!id) return std::unexpected(id.error());
        shell->listeners.unlisten(*event, *id);
        return nullptr;
    });
    service.add_command("emit", [](const ShellHandle& shell, const nlohmann::json& args,
                                   const CommandCaller&) -> CommandResult {
        auto event = event_arg(args);
        if (!event) return std::unexpected(event.error());
        deliver(shell, *event, args.value("payload", nlohmann::json()), std::nullopt);
        return nullptr;
    });
    service.add_command("emit_to", [](const ShellHandle& shell, const nlohmann::json& args,
                                      const CommandCaller&) -> CommandResult {
        auto event = event_arg(args);
        if (!event) return std::unexpected(event.error());
        if (!args.contains("target") || !args["target"].is_string())
            return std::unexpected(std::string("missing text argument \"target\""));
        deliver(shell, *event, args.value("payload", nlohmann::json()),
                args["target"].get<std::string>());
        return nullptr;
    });
}

}  // namespace lorvan
