/*
 * Makes the built-in services: each maker checks its name through named_service, then attaches its
 * commands from the service-command functions, and resources, image and menu carry none. The
 * channel service has one command, fetch, which takes an entry out of the shared ChannelDataQueue
 * state by numeric id. Because fetch removes the entry, each queued value reaches the page at most
 * once.
 */
#include "shell/core_services.hpp"

#include "runtime/fatal_error.hpp"
#include "shell/managed_state_store.hpp"
#include "shell/services/service_commands.hpp"
#include "shell/shell_manager.hpp"
#include "shell/shell_states.hpp"

namespace lorvan {
namespace {

// A maker's name must not take one reserved for the application's own commands.
CoreService named_service(std::string_view name) {
    // Empty names, names holding '|', and "__app__" stop the process; the names passed in this
    // file all pass the check.
    if (name.empty() || name.find('|') != std::string_view::npos || name == "__app__")
        fatal_error("valid plugin");
    return CoreService(std::string(name));
}

}  // namespace

CoreService make_path_service() {
    CoreService service = named_service("path");
    add_path_commands(service);
    return service;
}

CoreService make_event_service() {
    CoreService service = named_service("event");
    add_event_commands(service);
    return service;
}

CoreService make_window_service() {
    CoreService service = named_service("window");
    add_window_commands(service);
    return service;
}

CoreService make_webview_service() {
    CoreService service = named_service("webview");
    add_webview_commands(service);
    return service;
}

CoreService make_app_service() {
    CoreService service = named_service("app");
    add_app_commands(service);
    return service;
}

CoreService make_resources_service() { return named_service("resources"); }
CoreService make_image_service() { return named_service("image"); }
CoreService make_menu_service() { return named_service("menu"); }

CoreService make_channel_service() {
    CoreService service = named_service(channel_service_name);
    // The page asks for the data queued under an id; it is handed over once.
    service.add_command(std::string(channel_fetch_command),
                        [](const ShellHandle& shell, const nlohmann::json& args,
                           const CommandCaller&) -> CommandResult {
                            auto queue = shell->states.find<ChannelDataQueue>();
                            // The queue is a shared state, and a shell that never stored one
                            // answers every fetch with this error.
                            if (!queue) return std::unexpected(std::string("no channel data"));
                            // Args that are not an object, such as an array or a number, have no
                            // "id" and fall into the missing-id error below.
                            const auto id = args.is_object() ? args.find("id") : args.end();
                            // A negative id such as -3 or a string id such as "3" is refused here.
                            if (id == args.end() || !id->is_number_unsigned())
                                return std::unexpected(std::string("missing channel id"));
                            std::lock_guard lock(*queue->mutex);
                            auto found = queue->entries->find(id->get<std::uint32_t>());
                            if (found == queue->entries->end())
                                return std::unexpected(std::string("channel data not found"));
                            // The value is moved out before the entry is erased, so the page gets
                            // the only copy and a second fetch of the same id reports not found.
                            nlohmann::json data = std::move(found->second);
                            queue->entries->erase(found);
                            return data;
                        });
    return service;
}

}  // namespace lorvan
