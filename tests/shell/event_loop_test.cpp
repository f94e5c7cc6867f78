/*
 * Drives the event loop over a headless layer. On ready, the loop builds each window whose
 * settings ask for one, then runs the setup hook. Closing the last window ends the loop with 0,
 * and quit ends it with the given code. A setup failure or a window that cannot be built becomes a
 * FatalError "Failed to setup app: ...", and a FatalError in a posted handler stops the loop after
 * that handler. The tests also check that windows are released and that nothing keeps the shell
 * alive after the loop.
 */
#include <gtest/gtest.h>

#include "headless_shell.hpp"
#include "runtime/fatal_error.hpp"
#include "shell/event_loop.hpp"

namespace lorvan {
namespace {

using shell_test::build_headless;

// Builds window settings with only a label and whether to create the window.
WindowSettings window(std::string label, bool create) {
    WindowSettings settings;
    settings.label = std::move(label);
    settings.create = create;
    return settings;
}

TEST(EventLoop, ReadyBuildsTheMainWindowThenRunsTheHookAndClosingItEndsWithZero) {
    std::vector<std::string> seen;
    HeadlessLayer* layer = nullptr;
    auto made = build_headless({}, [&](ShellBuilder& builder) {
        // layer is assigned after build_headless returns, which is before the hook runs inside
        // drive_event_loop.
        builder.setup_hook = [&](const ShellHandle& shell) -> std::expected<void, std::string> {
            seen.push_back("hook with " + std::to_string(layer->windows().size()) + " window");
            EXPECT_TRUE(shell->setup_done);
            // Closing the only window ends the loop with 0 and leaves no window in the layer or
            // the manager.
            layer->request_close(shell->find_window("main")->id);
            return {};
        };
    });
    layer = made.layer;
    EXPECT_EQ(drive_event_loop(made.shell), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"hook with 1 window"}));
    EXPECT_TRUE(layer->windows().empty());
    EXPECT_TRUE(made.shell.manager->windows.empty());
}

TEST(EventLoop, TheMainWindowHasItsSettingsIconAndStartAddress) {
    auto made = build_headless();
    HeadlessLayer* layer = made.layer;
    std::optional<HeadlessLayer::WindowRecord> main;
    made.shell.setup_hook = [&](const ShellHandle&) -> std::expected<void, std::string> {
        // The record is copied while the window still exists.
        main = layer->windows().begin()->second;
        layer->quit(0);
        return {};
    };
    ASSERT_EQ(drive_event_loop(made.shell), 0);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->options.label, "main");
    EXPECT_EQ(main->options.title, "Lorvan Dictionary");
    EXPECT_EQ(main->options.width, 1000);
    EXPECT_EQ(main->options.height, 900);
    ASSERT_TRUE(main->options.icon);
    EXPECT_EQ(main->options.icon->width, 32u);
    // A 32-pixel-wide icon with 4096 bytes of RGBA is 32 × 32 × 4.
    EXPECT_EQ(main->options.icon->rgba.size(), 4096u);
    // The matching data pointer shows that the window's icon shares the context's pixel buffer.
    EXPECT_EQ(main->options.icon->rgba.data(),
              made.shell.manager->context.default_window_icon->rgba.data())
        << "the window refers to the executable's pixels";
    ASSERT_TRUE(main->web_view);
    EXPECT_EQ(main->web_view->options.start_address, "http://app.localhost/");
}

TEST(EventLoop, WindowsThatAreNotCreatedLeaveTheLoopRunning) {
    HeadlessLayer* layer = nullptr;
    std::vector<std::string> labels;
    auto made = build_headless([](AppContext& c) {
        // The middle window has create false, so only "first" and "third" are built, and closing
        // both ends the loop.
        c.settings.windows = {window("first", true), window("skipped", false), window("third", true)};
    });
    layer = made.layer;
    made.shell.setup_hook = [&](const ShellHandle& shell) -> std::expected<void, std::string> {
        for (const auto& [id, record] : layer->windows()) labels.push_back(record.options.label);
        for (const WindowEntry& w : shell->windows) layer->request_close(w.id);
        return {};
    };
    EXPECT_EQ(drive_event_loop(made.shell), 0);
    EXPECT_EQ(labels, (std::vector<std::string>{"first", "third"}));

    auto idle = build_headless([](AppContext& c) { c.settings.windows = {window("main", false)}; });
    layer = idle.layer;
    // 99 is not a plausible count, so the check shows that the posted event ran.
    std::size_t windows_later = 99;
    idle.shell.setup_hook = [&](const ShellHandle&) -> std::expected<void, std::string> {
        // A later event still runs: the loop did not end when it found no window.
        layer->post([&] {
            windows_later = layer->windows().size();
            layer->quit(7);
        });
        return {};
    };
    // With its only window not created, the loop keeps running until the posted event quits with
    // 7.
    EXPECT_EQ(drive_event_loop(idle.shell), 7);
    EXPECT_EQ(windows_later, 0u);
}

TEST(EventLoop, ASetupFailureIsAFatalStopWithItsText) {
    auto made = build_headless();
    made.shell.setup_hook = [](const ShellHandle&) -> std::expected<void, std::string> {
        return std::unexpected(std::string("no dictionary"));
    };
    try {
        drive_event_loop(made.shell);
        FAIL() << "the loop returned";
    } catch (const FatalError& stop) {
        EXPECT_STREQ(stop.what(), "Failed to setup app: no dictionary");
    }
    EXPECT_TRUE(made.layer->windows().empty()) << "the loop released its windows first";
}

TEST(EventLoop, AWindowThatCannotBeBuiltIsASetupFailureAndTheHookNeverRuns) {
    bool hook_ran = false;
    auto made = build_headless([](AppContext& c) {
        // Two windows share a label, so the second fails to build, which stops setup before the
        // hook.
        c.settings.windows = {window("main", true), window("main", true)};
    });
    made.shell.setup_hook = [&](const ShellHandle&) -> std::expected<void, std::string> {
        hook_ran = true;
        return {};
    };
    try {
        drive_event_loop(made.shell);
        FAIL() << "the loop returned";
    } catch (const FatalError& stop) {
        EXPECT_STREQ(stop.what(), "Failed to setup app: failed to create a window: a window "
                                  "labelled \"main\" already exists");
    }
    EXPECT_FALSE(hook_ran);
    EXPECT_TRUE(made.layer->windows().empty());
    EXPECT_TRUE(made.shell.manager->windows.empty());
}

TEST(EventLoop, AFatalErrorInAHandlerIsHeldUntilThatEventIsHandled) {
    auto made = build_headless();
    HeadlessLayer* layer = made.layer;
    std::vector<std::string> ran;
    made.shell.setup_hook = [&](const ShellHandle&) -> std::expected<void, std::string> {
        // Two events are queued. The first throws, the second never runs, and the stop comes out
        // of drive_event_loop.
        layer->post([&] {
            ran.push_back("failing event");
            fatal_error("handler broke");
        });
        layer->post([&] { ran.push_back("later event"); });
        return {};
    };
    try {
        drive_event_loop(made.shell);
        FAIL() << "the loop returned";
    } catch (const FatalError& stop) {
        EXPECT_STREQ(stop.what(), "handler broke");
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"failing event"}));
    EXPECT_TRUE(layer->windows().empty());
}

TEST(EventLoop, ALoopThatEndedLetsGoOfTheShell) {
    // The loop's handlers hold the shell, which owns the layer that keeps them.
    const struct {
        const char* name;
        bool fails;
    } cases[] = {{"ended by quit", false}, {"ended by a held failure", true}};
    for (const auto& c : cases) {
        std::weak_ptr<ShellManager> manager;
        {
            auto made = build_headless();
            manager = made.shell.manager;
            HeadlessLayer* layer = made.layer;
            // The hook captures the layer pointer, not the shell, so the hook adds no owner of the
            // manager.
            made.shell.setup_hook = [layer, fails = c.fails](const ShellHandle&)
                -> std::expected<void, std::string> {
                if (fails) layer->post([] { fatal_error("handler broke"); });
                else layer->quit(0);
                return {};
            };
            try {
                drive_event_loop(made.shell);
            } catch (const FatalError&) {
            }
        }
        // The weak pointer has expired, so neither ending leaves a handler holding the shell.
        EXPECT_TRUE(manager.expired()) << c.name;
    }
}

}  // namespace
}  // namespace lorvan
