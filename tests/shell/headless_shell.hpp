// Builds the shell on the headless layer for tests, keeping a pointer to that layer.
#pragma once

#include <functional>

#include "context/create_app_context.hpp"
#include "shell/build_shell.hpp"
#include "webview/headless_layer.hpp"

namespace lorvan::shell_test {

struct HeadlessShell {
    AppShell shell;
    HeadlessLayer* layer = nullptr;
};

inline ShellBuilder headless_builder(HeadlessLayer** layer) {
    ShellBuilder builder = new_shell_builder();
    builder.make_layer = [layer]() -> std::expected<std::unique_ptr<WebViewLayer>, std::string> {
        auto made = std::make_unique<HeadlessLayer>();
        *layer = made.get();
        return made;
    };
    return builder;
}

// The built-in context, changed by `adjust`, on a headless shell whose builder `tune` may change.
inline HeadlessShell build_headless(std::function<void(AppContext&)> adjust = {},
                                    std::function<void(ShellBuilder&)> tune = {}) {
    HeadlessShell made;
    ShellBuilder builder = headless_builder(&made.layer);
    if (tune) tune(builder);
    AppContext context = create_app_context();
    if (adjust) adjust(context);
    auto shell = build_shell(std::move(builder), std::move(context));
    if (!shell) throw std::runtime_error("build_shell failed: " + debug_form(shell.error()));
    made.shell = std::move(*shell);
    return made;
}

}  // namespace lorvan::shell_test
