#include "shell/shell_runtime.hpp"

#include "runtime/fatal_error.hpp"
#include "runtime/process_records.hpp"

namespace lorvan {

std::expected<std::shared_ptr<ShellRuntime>, std::string> create_shell_runtime(
    const WebViewLayerFactory& make_layer, bool any_thread, std::source_location where) {
    if (!any_thread && !is_main_thread()) fatal_error(event_loop_thread_message, where);
    // GTK handles DPI itself and times its own wake-ups on the main loop: no hidden target
    // window and no auxiliary wake-up thread are needed here.
    auto layer = make_layer();
    if (!layer) return std::unexpected(layer.error());
    auto runtime = std::make_shared<ShellRuntime>();
    runtime->layer = std::move(*layer);
    return runtime;
}

}  // namespace lorvan
