/*
 * Checks build_shell with a headless layer. It covers the nine services in order, each initialised
 * twice with its own settings entry or null, and the errors from a failing service or a layer that
 * cannot start. It also checks the states stored in the manager, that the browser folder variable
 * is set only for a fixed runtime, and that the event loop is refused off the main thread.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "runtime/fatal_error.hpp"
#include "runtime/process_records.hpp"
#include "headless_shell.hpp"
#include "shell/shell_states.hpp"

namespace lorvan {
namespace {

using shell_test::build_headless;
using shell_test::headless_builder;

// Collects the service names in registration order.
std::vector<std::string> service_names(const AppShell& shell) {
    std::vector<std::string> names;
    for (const CoreService& service : shell.manager->service_store.services)
        names.push_back(service.name());
    return names;
}

TEST(BuildShell, RegistersNineServicesInOrderEachInitialisedTwiceWithNull) {
    auto made = build_headless();
    EXPECT_EQ(service_names(made.shell),
              (std::vector<std::string>{"path", "event", "window", "webview", "app", "resources",
                                        "image", "menu", "__LORVAN_CHANNEL__"}));
    for (const CoreService& service : made.shell.manager->service_store.services) {
        SCOPED_TRACE(service.name());
        // No service has a settings entry here, so both of its initialisations receive a null JSON
        // value.
        EXPECT_EQ(service.initialisations(), (std::vector<nlohmann::json>{nullptr, nullptr}));
    }
    EXPECT_TRUE(made.layer->windows().empty()) << "nothing is shown before the loop runs";
}

TEST(BuildShell, GivesEachServiceItsOwnSettingsEntry) {
    auto made = build_headless(
        [](AppContext& c) { c.settings.service_settings["window"] = {{"scale", 2}}; });
    for (const CoreService& service : made.shell.manager->service_store.services) {
        const nlohmann::json want =
            service.name() == "window" ? nlohmann::json{{"scale", 2}} : nlohmann::json();
        EXPECT_EQ(service.initialisations(), (std::vector<nlohmann::json>{want, want}))
            << service.name();
    }
}

TEST(BuildShell, AFailingInitialiseStepIsAServiceInitialisationError) {
    HeadlessLayer* layer = nullptr;
    ShellBuilder builder = headless_builder(&layer);
    // The extra service's failure comes back as a ShellError that names the service and carries
    // its text.
    builder.services.emplace_back(
        "flaky", [](const ShellHandle&, const nlohmann::json&) -> std::expected<void, std::string> {
            return std::unexpected(std::string("no disk"));
        });
    auto shell = build_shell(std::move(builder), create_app_context());
    ASSERT_FALSE(shell);
    EXPECT_EQ(shell.error(),
              (ShellError{ShellError::Kind::service_initialisation, "flaky", "no disk"}));
}

TEST(BuildShell, ALayerThatCannotStartIsARuntimeError) {
    ShellBuilder builder = new_shell_builder();
    // With new_shell_builder instead of the headless builder, the layer factory's text becomes the
    // message of a runtime error.
    builder.make_layer = []() -> std::expected<std::unique_ptr<WebViewLayer>, std::string> {
        return std::unexpected(std::string("cannot open a display"));
    };
    auto shell = build_shell(std::move(builder), create_app_context());
    ASSERT_FALSE(shell);
    EXPECT_EQ(shell.error().kind, ShellError::Kind::runtime);
    EXPECT_EQ(shell.error().message, "cannot open a display");
}

TEST(BuildShell, StoresTheCommandLineAndKeepsTheFirstStateOfAType) {
    auto made = build_headless();
    auto& states = made.shell.manager->states;
    auto record = states.find<EnvironmentRecord>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->args, collect_command_line().args);
    ASSERT_FALSE(record->args.empty());
    // The first argument is the path of this test executable, shell_tests.
    EXPECT_NE(record->args[0].find("shell_tests"), std::string::npos);

    // A second state of a type already managed is refused, and the first one stays.
    EXPECT_FALSE(states.manage(EnvironmentRecord{{"second"}}));
    EXPECT_EQ(states.find<EnvironmentRecord>()->args, record->args);
    EXPECT_TRUE(states.find<ServiceScopes>());
    EXPECT_TRUE(states.find<ChannelDataQueue>());
}

TEST(BuildShell, SetsTheBrowserFolderOnlyForAFixedRuntime) {
    struct Case {
        const char* name;
        WebviewInstallMode mode;
        std::optional<std::string> expected;
    };
    // A fixed runtime's folder is taken relative to the directory of the starting executable.
    const auto directory = starting_executable()->parent_path();
    const Case cases[] = {
        {"download bootstrapper", DownloadBootstrapper{true}, std::nullopt},
        {"offline installer", OfflineInstaller{true}, std::nullopt},
        {"skip", SkipWebviewInstall{}, std::nullopt},
        {"fixed runtime", FixedRuntime{"runtime/fixed"}, (directory / "runtime/fixed").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unsetenv(browser_folder_variable);
        build_headless([&](AppContext& ctx) {
            ctx.settings.packaging.windows.webview_install_mode = c.mode;
        });
        const char* value = std::getenv(browser_folder_variable);
        if (c.expected) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value, *c.expected);
        } else {
            EXPECT_EQ(value, nullptr);
        }
    }
    ::unsetenv(browser_folder_variable);
}

TEST(BuildShellDeathTest, RefusesToCreateTheEventLoopOffTheMainThread) {
    ASSERT_TRUE(is_main_thread());
    EXPECT_EXIT(
        {
            std::thread other([] {
                // build_shell runs on a second thread inside the death test's child. A FatalError
                // becomes the printed message and exit code 101, while a build that did not stop
                // exits with 0 and fails the expectation.
                try {
                    HeadlessLayer* layer = nullptr;
                    (void)build_shell(headless_builder(&layer), create_app_context());
                } catch (const FatalError& stop) {
                    std::fprintf(stderr, "fatal: %s\n", stop.what());
                    std::_Exit(101);
                }
                std::_Exit(0);
            });
            other.join();
        },
        ::testing::ExitedWithCode(101), "fatal: the event loop must be created on the main thread");
}

}  // namespace
}  // namespace lorvan
