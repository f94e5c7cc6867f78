/*
 * Renders the scripts injected into each page by filling placeholders in the embedded page
 * scripts. page_init_scripts takes the shell's ipc script, which already holds the token, sets its
 * scheme form, and collects in order the flag, ipc, labels and core scripts, then each service's
 * init script.
 */
#include "shell/page_init_scripts.hpp"

#include <nlohmann/json.hpp>

#include "shell/page_scripts.hpp"
#include "shell/shell_manager.hpp"
#include "webview/script_placeholders.hpp"

namespace lorvan {

std::string render_ipc_script(const std::string& ipc_token) {
    // script_string turns the token into a JSON string, so it lands in the script as a quoted
    // literal.
    return fill_placeholder(page_script_ipc(), "__LORVAN_IPC_TOKEN__", script_string(ipc_token));
}

std::string with_scheme_form(const std::string& ipc_script, bool schemes_as_http) {
    return fill_placeholder(ipc_script, "__LORVAN_IPC_HTTP_FORM__", schemes_as_http ? "true" : "false");
}

std::string render_flag_script() { return std::string(page_script_shell_flag()); }

std::string render_labels_script(const std::string& window_label,
                                 const std::string& webview_label) {
    std::string text = fill_placeholder(page_script_labels(), "__LORVAN_WINDOW_LABEL__",
                                        script_string(window_label));
    return fill_placeholder(text, "__LORVAN_WEBVIEW_LABEL__", script_string(webview_label));
}

std::string render_core_script(const SecuritySettings& security, const std::string& ipc_script) {
    std::string script;
    if (security.freeze_object_prototype) script += page_script_freeze_prototype();
    // The pattern goes in as a JSON object such as {"pattern":"isolation"}; any value other than
    // brownfield is written as isolation.
    const nlohmann::json pattern = {
        {"pattern", security.ipc_pattern == IpcPattern::brownfield ? "brownfield" : "isolation"}};
    script += fill_placeholder(page_script_ipc_pattern(), "__LORVAN_IPC_PATTERN__", pattern.dump());
    // The core script carries its own copy of the ipc script; the newline keeps the core script
    // that follows on a fresh line.
    script += ipc_script;
    script += "\n";
    script +=
        fill_placeholder(page_script_core(), "__LORVAN_OS_NAME__", script_string(page_os_name));
    script += page_script_event();
    return script;
}

std::string wrap_service_script(const std::string& script) {
    // Each service script gets its own function scope, so its top-level names neither leak into
    // the page nor clash with other services.
    return "(function () { " + script + " })();";
}

std::vector<std::string> page_init_scripts(const ShellManager& shell,
                                           const std::string& window_label,
                                           const std::string& webview_label) {
    std::vector<std::string> scripts;
    const std::string ipc_script =
        with_scheme_form(shell.ipc_script, shell.layer().serves_schemes_as_http());
    scripts.push_back(render_flag_script());
    scripts.push_back(ipc_script);
    scripts.push_back(render_labels_script(window_label, webview_label));
    // No global API bundle exists to add while inject_global_api is set; the flag is off here.
    scripts.push_back(render_core_script(shell.context.settings.security, ipc_script));
    // The service list is read under its mutex; a service with an empty init script adds nothing.
    std::lock_guard lock(shell.service_store.mutex);
    for (const CoreService& service : shell.service_store.services)
        if (!service.init_script().empty())
            scripts.push_back(wrap_service_script(service.init_script()));
    return scripts;
}

}  // namespace lorvan
