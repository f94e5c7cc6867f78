/*
 * Builds the shell's default builder: a fresh ipc token, the page IPC script rendered from that
 * token, an app command handler that handles nothing, a setup hook that succeeds at once, and the
 * WebKitGTK layer factory; set_setup_hook later swaps only the hook.
 */
#include "shell/shell_builder.hpp"

#include "shell/ipc_token.hpp"
#include "shell/page_init_scripts.hpp"
#include "webview/webkit_gtk_layer.hpp"

namespace lorvan {

std::optional<CommandResult> handle_no_command(const ShellHandle&, const std::string&,
                                               const nlohmann::json&, const CommandCaller&) {
    return std::nullopt;
}

ShellBuilder new_shell_builder() {
    ShellBuilder builder;
    builder.ipc_token = make_ipc_token();
    // The script embeds the token, so it must be rendered after the token is made.
    builder.ipc_script = render_ipc_script(builder.ipc_token);
    builder.app_command_handler = handle_no_command;
    builder.setup_hook = [](const ShellHandle&) -> std::expected<void, std::string> { return {}; };
    builder.make_layer = create_webkit_gtk_layer;
    return builder;
}

void set_setup_hook(ShellBuilder& builder, SetupHook hook) {
    builder.setup_hook = std::move(hook);
}

}  // namespace lorvan
