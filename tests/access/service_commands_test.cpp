// The core services' answers, through the whole page-call road of a headless shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "headless_shell.hpp"
#include "shell/event_loop.hpp"

namespace lorvan {
namespace {

// Status and body text of the HTTP-style response to one call.
struct Answer {
    std::uint16_t status = 0;
    std::string body;
};

// A shell whose main window exists, and a way to call into it as its page would.
class LiveShell {
public:
    // adjust can change the AppContext before the headless shell is built, for example to grant a
    // command or to move the window.
    explicit LiveShell(std::function<void(AppContext&)> adjust = {})
        : made_(shell_test::build_headless(std::move(adjust))) {}

    // Runs `steps` once the main window is up, then ends the loop.
    void run(std::function<void(LiveShell&)> steps) {
        // The handle is stored before the steps run, because main() and call() look things up
        // through it. quit comes last, so every step runs inside the loop.
        made_.shell.setup_hook = [this, steps](const ShellHandle& shell) -> std::expected<void, std::string> {
            manager_ = shell;
            steps(*this);
            made_.layer->quit(0);
            return {};
        };
        // The test fails if the loop returns a nonzero exit code.
        ASSERT_EQ(drive_event_loop(made_.shell), 0);
    }

    // Meaningful only inside run's steps, after manager_ has been set.
    WindowId main() const { return manager_->find_window("main")->id; }
    HeadlessLayer& layer() { return *made_.layer; }
    const ShellHandle& manager() const { return manager_; }

    // The answer, or nothing when the request was never completed.
    std::optional<Answer> call(const std::string& command, const nlohmann::json& args = nlohmann::json::object(),
                               std::optional<std::string> token = std::nullopt,
                               const std::string& document = "d-main") {
        // Percent-encodes the command for the URL path. Letters, digits and '_' pass through, and
        // every other byte becomes %XX in upper-case hex, so "plugin:window|title" becomes
        // "plugin%3Awindow%7Ctitle".
        std::string path;
        for (unsigned char c : command) {
            static const char* hex = "0123456789ABCDEF";
            if (std::isalnum(c) || c == '_') path += static_cast<char>(c);
            else path += std::string("%") + hex[c >> 4] + hex[c & 15];
        }
        const std::string body = args.dump();
        // The headers carry what a page script sends: the origin, the token (the shell's own
        // unless a test passes a forged one), the callback and error ids, and the document id.
        HttpFormRequest request{"POST", "http://ipc.localhost/" + path,
                                {{"Origin", "http://app.localhost"},
                                 {"Content-Type", "application/json"},
                                 {"Lorvan-Invoke-Key", token.value_or(manager_->ipc_token)},
                                 {"Lorvan-Callback", "1"},
                                 {"Lorvan-Error", "2"},
                                 {"Lorvan-Document", document}},
                                [body, sent = std::size_t{0}](std::span<std::uint8_t> into) mutable
                                -> std::expected<std::size_t, std::string> {
                                    // The road reads in chunks: each read gives what fits.
                                    const std::size_t n = std::min(into.size(), body.size() - sent);
                                    std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(sent), n,
                                                into.begin());
                                    // sent persists in the mutable lambda between reads, so a
                                    // 10-byte body read into a 4-byte span gives 4, 4, 2 and then
                                    // 0.
                                    sent += n;
                                    return n;
                                }};
        // Filled only when the layer completes the request, which it never does for a forged
        // token.
        std::optional<Answer> answer;
        EXPECT_TRUE(layer().send_request(main(), std::move(request), [&](HttpFormResponse response) {
            answer = Answer{response.status,
                            response.content ? std::string(response.content->begin(), response.content->end())
                                             : std::string()};
        }));
        return answer;
    }

    // The scripts run in the main page since the last look.
    std::vector<std::string> new_scripts() {
        // All scripts the main web view has evaluated, in order. seen_ counts how many were
        // already returned by earlier calls.
        const auto& all = made_.layer->windows().at(main()).web_view->evaluated_scripts;
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

private:
    shell_test::HeadlessShell made_;
    ShellHandle manager_;
    std::size_t seen_ = 0;
};

// One call and its expected result: args is the JSON sent and status is the HTTP status expected.
struct CommandCase {
    const char* command;
    nlohmann::json args;
    std::uint16_t status;
    nlohmann::json answer;  // the JSON value, or the error text for a refusal
};

TEST(CoreServiceCommands, AnswerTheirGrantedCommands) {
    LiveShell shell;
    shell.run([](LiveShell& live) {
        const WindowState state = *live.layer().window_state(live.main());
        const double scale = state.scale_factor;
        // When HOME is unset, home stays empty and the app_config check at the end is skipped.
        const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        // Bodies far past one read chunk: every step undone, then one more part.
        nlohmann::json climbs = nlohmann::json::array();
        // Even i gives "step" and odd i gives "..", so each pair cancels and join yields just
        // "end". With "/root" in front, resolve gives "/root/end".
        for (int i = 0; i < 5000; ++i) climbs.push_back(i % 2 ? ".." : "step");
        climbs.push_back("end");
        nlohmann::json rooted = climbs;
        rooted.insert(rooted.begin(), "/root");
        // resolve starts relative parts from the current directory, so "a", "..", "b" gives
        // working + "/b".
        const std::string working = std::filesystem::current_path().string();
        // Sizes come back in physical pixels: the logical size times the scale factor, rounded, so
        // 800 at scale 1.5 gives 1200. A command the policy does not grant is refused as "not
        // allowed by ACL". The tray and image calls are instead refused as not found, and that
        // text names only the command.
        const CommandCase cases[] = {
            {"plugin:app|name", {}, 200, "Lorvan Dictionary"},
            {"plugin:app|version", {}, 200, "1.0.0"},
            {"plugin:window|title", {}, 200, state.title},
            {"plugin:window|get_all_windows", {}, 200, {"main"}},
            {"plugin:window|inner_size", {}, 200,
             {{"width", std::lround(state.inner_width * scale)},
              {"height", std::lround(state.inner_height * scale)}}},
            {"plugin:window|is_resizable", {}, 200, state.resizable},
            {"plugin:window|is_maximized", {}, 200, state.maximized},
            {"plugin:window|is_visible", {}, 200, state.visible},
            {"plugin:window|title", {{"label", "nowhere"}}, 400, "window not found"},
            {"plugin:webview|get_all_webviews", {}, 200, {{{"windowLabel", "main"}, {"label", "main"}}}},
            {"plugin:webview|webview_size", {}, 200,
             {{"width", std::lround(state.inner_width * scale)},
              {"height", std::lround(state.inner_height * scale)}}},
            {"plugin:path|basename", {{"path", "/a/b/index.html"}, {"ext", ".html"}}, 200, "index"},
            {"plugin:path|basename", {{"path", "/a/b/"}}, 200, "b"},
            {"plugin:path|dirname", {{"path", "/a/b/c.txt"}}, 200, "/a/b"},
            {"plugin:path|dirname", {{"path", "c.txt"}}, 200, "."},
            {"plugin:path|extname", {{"path", "/a/b.tar.gz"}}, 200, "gz"},
            {"plugin:path|extname", {{"path", "/a/b"}}, 400, "the path has no extension"},
            {"plugin:path|is_absolute", {{"path", "/a"}}, 200, true},
            {"plugin:path|is_absolute", {{"path", "a/b"}}, 200, false},
            {"plugin:path|join", {{"paths", {"/a", "b/../c", "/d"}}}, 200, "/a/c/d"},
            {"plugin:path|join", {{"paths", {"", "/a", "", "b/"}}}, 200, "/a/b"},
            {"plugin:path|join", {{"paths", nlohmann::json::array()}}, 200, "."},
            {"plugin:path|join", {{"paths", climbs}}, 200, "end"},
            {"plugin:path|join", {{"paths", {"a", "../../b"}}}, 200, "../b"},
            {"plugin:path|normalize", {{"path", "/a//b/./c/../d/"}}, 200, "/a/b/d"},
            {"plugin:path|normalize", {{"path", "//a/../../b"}}, 200, "/b"},
            {"plugin:path|normalize", {{"path", "./a/.."}}, 200, "."},
            {"plugin:path|normalize", {{"path", "../x/./../.."}}, 200, "../.."},
            {"plugin:path|resolve", {{"paths", {"/x", "y", "../z"}}}, 200, "/x/z"},
            {"plugin:path|resolve", {{"paths", {"/x", "/y", "z/"}}}, 200, "/y/z"},
            {"plugin:path|resolve", {{"paths", rooted}}, 200, "/root/end"},
            {"plugin:path|resolve", {{"paths", {"a", "..", "b"}}}, 200, working + "/b"},
            {"plugin:path|resolve_directory", {{"directory", "nowhere"}}, 400,
             "unknown base directory \"nowhere\""},
            {"plugin:path|basename", {}, 400, "missing text argument \"path\""},
            {"plugin:window|close", {}, 400, "Command plugin:window|close not allowed by ACL"},
            {"plugin:tray|new", {}, 400, "Command new not found"},
            {"plugin:image|new", {}, 400, "Command new not found"},
            {"plugin:log|log", {}, 400, "Command plugin:log|log not allowed by ACL"},
            {"greet", {}, 400, "Command greet not found"},
        };
        for (const CommandCase& c : cases) {
            // A case's {} args is a null JSON value, so it is sent as an empty object and every
            // body is a JSON object.
            const auto answer = live.call(c.command, c.args.is_null() ? nlohmann::json::object() : c.args);
            ASSERT_TRUE(answer) << c.command;
            EXPECT_EQ(answer->status, c.status) << c.command << " " << answer->body;
            // A 200 body is parsed and compared as JSON, while any other status carries its error
            // as plain text.
            if (c.status == 200) EXPECT_EQ(nlohmann::json::parse(answer->body), c.answer) << c.command;
            else EXPECT_EQ(answer->body, c.answer.get<std::string>()) << c.command;
        }
        if (!home.empty()) {
            const auto config = live.call("plugin:path|resolve_directory",
                                          {{"directory", "app_config"}, {"path", "settings.json"}});
            ASSERT_TRUE(config);
            // XDG_CONFIG_HOME is used when set, otherwise HOME/.config. The app's identifier
            // directory comes before the file name.
            const std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME")
                                                                   : home + "/.config";
            EXPECT_EQ(nlohmann::json::parse(config->body),
                      xdg + "/com.lorvan.dictionary/settings.json");
        }
    });
}

// The headless layer's one monitor, as a page receives it.
const nlohmann::json headless_monitor = {
    {"name", "Headless Monitor"},
    {"position", {{"x", 0}, {"y", 0}}},
    {"size", {{"width", 1920}, {"height", 1080}}},
    {"workArea", {{"position", {{"x", 0}, {"y", 0}}}, {"size", {{"width", 1920}, {"height", 1080}}}}},
    {"scaleFactor", 1.0}};

TEST(CoreServiceCommands, TheDefaultWindowIconGoesOnlyToAPolicyThatGrantsIt) {
    const std::string command = "plugin:app|default_window_icon";
    // The expected body lists the icon's RGBA bytes as numbers. 32 by 32 pixels at four bytes each
    // is the 4096 checked at the end.
    const WindowIcon icon = default_window_icon();
    const nlohmann::json pixels = {{"width", 32},
                                   {"height", 32},
                                   {"rgba", std::vector<std::uint8_t>(icon.rgba.begin(), icon.rgba.end())}};
    // Adds a grant of the icon command for window "main" to the policy before the shell is built.
    const auto grant_it = [&](AppContext& c) {
        CommandGrant grant;
        grant.window_globs.push_back(*compile_glob("main"));
        c.access_policy.granted_commands[command].push_back(grant);
    };
    const struct {
        const char* what;
        std::function<void(AppContext&)> adjust;
        std::uint16_t status;
        nlohmann::json answer;
    } cases[] = {
        {"shipped grants", {}, 400, "Command " + command + " not allowed by ACL"},
        {"granted", grant_it, 200, pixels},
        {"granted, no icon", [&](AppContext& c) { grant_it(c); c.default_window_icon.reset(); }, 200, nullptr},
    };
    // Without the grant the call is refused. With it, the icon comes back, or null once the
    // context's icon has been reset.
    for (const auto& c : cases) {
        LiveShell shell(c.adjust);
        shell.run([&](LiveShell& live) {
            const auto answer = live.call(command);
            ASSERT_TRUE(answer) << c.what;
            EXPECT_EQ(answer->status, c.status) << c.what;
            if (c.status == 200) EXPECT_EQ(nlohmann::json::parse(answer->body), c.answer) << c.what;
            else EXPECT_EQ(answer->body, c.answer.get<std::string>()) << c.what;
        });
    }
    ASSERT_EQ(icon.rgba.size(), 4096u);
}

TEST(CoreServiceCommands, AnswerTheScreenTheCursorAndTheTheme) {
    LiveShell shell;
    shell.run([](LiveShell& live) {
        // The monitor covers x from 0 up to but not including 1920, and y up to but not including
        // 1080. So 1919.5 is inside, while 1920, 1080 or -1 gives null. A missing or string
        // coordinate is refused as a missing number argument.
        const CommandCase cases[] = {
            {"plugin:window|available_monitors", {}, 200, nlohmann::json::array({headless_monitor})},
            {"plugin:window|primary_monitor", {}, 200, headless_monitor},
            {"plugin:window|current_monitor", {}, 200, headless_monitor},
            {"plugin:window|current_monitor", {{"label", "nowhere"}}, 400, "window not found"},
            {"plugin:window|monitor_from_point", {{"x", 0}, {"y", 0}}, 200, headless_monitor},
            {"plugin:window|monitor_from_point", {{"x", 1919.5}, {"y", 1079}}, 200, headless_monitor},
            {"plugin:window|monitor_from_point", {{"x", 1920}, {"y", 5}}, 200, nullptr},
            {"plugin:window|monitor_from_point", {{"x", 5}, {"y", 1080}}, 200, nullptr},
            {"plugin:window|monitor_from_point", {{"x", -1}, {"y", 5}}, 200, nullptr},
            {"plugin:window|monitor_from_point", {{"y", 5}}, 400, "missing number argument \"x\""},
            {"plugin:window|monitor_from_point", {{"x", 5}, {"y", "5"}}, 400,
             "missing number argument \"y\""},
            {"plugin:window|cursor_position", {}, 200, {{"x", 0}, {"y", 0}}},
            {"plugin:window|theme", {}, 200, "light"},
            {"plugin:window|theme", {{"label", "main"}}, 200, "light"},
            {"plugin:window|theme", {{"label", "nowhere"}}, 400, "window not found"},
        };
        for (const CommandCase& c : cases) {
            const auto answer = live.call(c.command, c.args.is_null() ? nlohmann::json::object() : c.args);
            ASSERT_TRUE(answer) << c.command;
            EXPECT_EQ(answer->status, c.status) << c.command << " " << c.args << " " << answer->body;
            if (c.status == 200) EXPECT_EQ(nlohmann::json::parse(answer->body), c.answer) << c.command << " " << c.args;
            else EXPECT_EQ(answer->body, c.answer.get<std::string>()) << c.command << " " << c.args;
        }
    });
}

TEST(CoreServiceCommands, AWindowOffEveryMonitorHasNoCurrentMonitor) {
    LiveShell shell([](AppContext& c) {
        // x = 5000 lies past the 1920-wide monitor, so the window's position is on no monitor.
        c.settings.windows.at(0).x = 5000;
        c.settings.windows.at(0).y = 0;
    });
    shell.run([](LiveShell& live) {
        const auto answer = live.call("plugin:window|current_monitor");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(nlohmann::json::parse(answer->body), nullptr);
    });
}

// Each call toggles the live state; a window that cannot be resized is never maximised.
TEST(CoreServiceCommands, TheTogglesActOnTheLiveWindow) {
    // Runs once with a resizable main window and once with one that cannot be resized.
    for (const bool resizable : {true, false}) {
        LiveShell shell([resizable](AppContext& c) { c.settings.windows.at(0).resizable = resizable; });
        shell.run([resizable](LiveShell& live) {
            // Two toggles in a row: the first maximises only a resizable window, and the second
            // always leaves the window unmaximised.
            for (const bool expected : {resizable, false}) {
                const auto toggled = live.call("plugin:window|internal_toggle_maximize");
                ASSERT_TRUE(toggled);
                EXPECT_EQ(toggled->status, 200) << toggled->body;
                EXPECT_EQ(nlohmann::json::parse(live.call("plugin:window|is_maximized")->body), expected)
                    << "resizable " << resizable;
            }
            const auto& view = *live.layer().windows().at(live.main()).web_view;
            // Devtools are toggled open, then closed, on the main web view.
            for (const bool expected : {true, false}) {
                const auto toggled = live.call("plugin:webview|internal_toggle_devtools");
                ASSERT_TRUE(toggled);
                EXPECT_EQ(toggled->status, 200) << toggled->body;
                EXPECT_EQ(view.devtools_open, expected);
            }
        });
    }
}

TEST(CoreServiceCommands, MaximiseAndMinimiseSwitchesAsTheWindowHasThem) {
    // is_maximizable needs both resizable and maximizable. minimizable is reported as set,
    // whatever the other two are.
    const struct {
        bool resizable, maximizable, minimizable;
        bool is_maximizable;  // also whether the toggle maximises
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, true, false},
        {true, true, false, true},
        {false, false, false, false},
    };
    for (const auto& c : cases) {
        LiveShell shell([&](AppContext& context) {
            WindowSettings& main = context.settings.windows.at(0);
            main.resizable = c.resizable;
            main.maximizable = c.maximizable;
            main.minimizable = c.minimizable;
        });
        shell.run([&](LiveShell& live) {
            const auto json = [&](const char* command) { return nlohmann::json::parse(live.call(command)->body); };
            const std::string where = "resizable " + std::to_string(c.resizable) + ", maximizable " +
                                      std::to_string(c.maximizable) + ", minimizable " +
                                      std::to_string(c.minimizable);
            EXPECT_EQ(json("plugin:window|is_maximizable"), c.is_maximizable) << where;
            EXPECT_EQ(json("plugin:window|is_minimizable"), c.minimizable) << where;
            // After one toggle, the window is maximised exactly when it is maximizable.
            ASSERT_EQ(live.call("plugin:window|internal_toggle_maximize")->status, 200) << where;
            EXPECT_EQ(json("plugin:window|is_maximized"), c.is_maximizable) << where;
        });
    }
}

TEST(CoreServiceCommands, AForgedTokenIsNeverAnswered) {
    LiveShell shell;
    shell.run([](LiveShell& live) {
        testing::internal::CaptureStderr();
        // A forged token gets no response at all, yet the stderr line still names the token that
        // was sent.
        EXPECT_FALSE(live.call("plugin:window|title", {}, std::string("forged-token-00000000")));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("forged-token-00000000"), std::string::npos);
    });
}

TEST(CoreServiceCommands, EventsReachTheListenersOfTheirWebView) {
    LiveShell shell;
    shell.run([](LiveShell& live) {
        // Each listen returns a fresh listener id. The handler number belongs to the page and is
        // written back into the delivered script.
        const auto first = live.call("plugin:event|listen", {{"event", "word-chosen"}, {"handler", 41}});
        const auto second = live.call("plugin:event|listen", {{"event", "word-chosen"}, {"handler", 42}});
        ASSERT_TRUE(first && second);
        const auto first_id = nlohmann::json::parse(first->body).get<std::uint32_t>();
        const auto second_id = nlohmann::json::parse(second->body).get<std::uint32_t>();
        EXPECT_NE(first_id, second_id);

        // Called only to move seen_ past the scripts run so far.
        live.new_scripts();
        ASSERT_EQ(live.call("plugin:event|emit", {{"event", "word-chosen"}, {"payload", {{"word", "a\"b"}}}})->status, 200);
        // One script for the web view: each listener's call in turn, then the event and the
        // payload once (what each call does in the page is the end-to-end tests' to show).
        const auto scripts = live.new_scripts();
        ASSERT_EQ(scripts.size(), 1u);
        // The expected script text holds each deliver call with its handler and id, then closes
        // the function. It then calls it with the event name, the JSON payload with its quote
        // escaped, and the document id.
        const std::string calls = " deliver(41, " + std::to_string(first_id) + "); deliver(42, " +
                                  std::to_string(second_id) + "); })";
        EXPECT_NE(scripts[0].find(calls + "(\"word-chosen\", {\"word\":\"a\\\"b\"}, \"d-main\");"),
                  std::string::npos)
            << scripts[0];

        // A listener of another document of the same view is handed the event in a script that
        // names that document, so only it runs the listener.
        const auto other = live.call("plugin:event|listen", {{"event", "word-chosen"}, {"handler", 43}},
                                     std::nullopt, "d-other");
        ASSERT_EQ(live.call("plugin:event|emit", {{"event", "word-chosen"}})->status, 200);
        const auto per_document = live.new_scripts();
        // One script per document: d-main's lacks handler 43 and d-other's has it. An event
        // without a payload is sent as null.
        ASSERT_EQ(per_document.size(), 2u);
        EXPECT_TRUE(per_document[0].ends_with(", null, \"d-main\");")) << per_document[0];
        EXPECT_EQ(per_document[0].find(" deliver(43, "), std::string::npos);
        EXPECT_TRUE(per_document[1].ends_with(", null, \"d-other\");")) << per_document[1];
        EXPECT_NE(per_document[1].find(" deliver(43, "), std::string::npos);
        ASSERT_EQ(live.call("plugin:event|unlisten",
                            {{"event", "word-chosen"}, {"eventId", nlohmann::json::parse(other->body)}})->status,
                  200);

        // After the first id is unlistened, emit_to "main" reaches only handler 42. A target with
        // no window, and an event nobody listens for, run no script.
        ASSERT_EQ(live.call("plugin:event|unlisten", {{"event", "word-chosen"}, {"eventId", first_id}})->status, 200);
        ASSERT_EQ(live.call("plugin:event|emit_to", {{"target", "main"}, {"event", "word-chosen"}})->status, 200);
        const auto delivered = live.new_scripts();
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_NE(delivered[0].find(" deliver(42, "), std::string::npos);
        EXPECT_EQ(delivered[0].find(" deliver(41, "), std::string::npos);
        ASSERT_EQ(live.call("plugin:event|emit_to", {{"target", "elsewhere"}, {"event", "word-chosen"}})->status, 200);
        ASSERT_EQ(live.call("plugin:event|emit", {{"event", "nobody-listens"}})->status, 200);
        EXPECT_TRUE(live.new_scripts().empty());

        // An event name containing a quote and script text is refused with 400.
        const auto bad = live.call("plugin:event|emit", {{"event", "a\");alert(1);//"}});
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->status, 400);
    });
}

TEST(CoreServiceCommands, AnEventCostsItsPayloadOnceHoweverManyListen) {
    LiveShell shell;
    shell.run([](LiveShell& live) {
        // 2000 listeners and a 100,000-byte payload: repeating the payload once per listener would
        // take about 200 million bytes. The bound here is the payload plus 64 bytes per listener,
        // which is 228,000.
        constexpr int listeners = 2000;
        for (int i = 0; i < listeners; ++i)
            ASSERT_EQ(live.call("plugin:event|listen", {{"event", "many"}, {"handler", i}})->status, 200);
        const std::string payload(100'000, 'p');
        live.new_scripts();
        ASSERT_EQ(live.call("plugin:event|emit", {{"event", "many"}, {"payload", payload}})->status, 200);
        const auto scripts = live.new_scripts();
        ASSERT_EQ(scripts.size(), 1u);
        // Written once; every listener adds only its own short call.
        EXPECT_LT(scripts[0].size(), payload.size() + 64 * listeners);
        // The last handler, 1999, is still present in the script.
        EXPECT_NE(scripts[0].find(" deliver(1999, "), std::string::npos);
    });
}

TEST(CoreServiceCommands, ListenersEndWithThePageThatMadeThem) {
    LiveShell shell;
    shell.run([](LiveShell& live) {
        ASSERT_EQ(live.call("plugin:event|listen", {{"event", "word-chosen"}, {"handler", 41}})->status, 200);
        ASSERT_EQ(live.call("plugin:event|listen", {{"event", "other"}, {"handler", 43}})->status, 200);
        // Replacing the document ends listeners 41 and 43, and 42 is registered by the new page.
        // The "other" event then has no listener and adds no script, which leaves exactly one
        // script.
        live.layer().replace_document(live.main());
        ASSERT_EQ(live.call("plugin:event|listen", {{"event", "word-chosen"}, {"handler", 42}})->status, 200);
        live.new_scripts();
        ASSERT_EQ(live.call("plugin:event|emit", {{"event", "word-chosen"}})->status, 200);
        ASSERT_EQ(live.call("plugin:event|emit", {{"event", "other"}})->status, 200);
        const auto scripts = live.new_scripts();
        // Only the new page's listener: the old page's handler numbers mean nothing any more.
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_NE(scripts[0].find(" deliver(42, "), std::string::npos);
        EXPECT_EQ(scripts[0].find(" deliver(41, "), std::string::npos);
    });
}

// A message as the page script writes it: token, document, command and ids first.
std::string page_message(const std::string& token, const char* command, const char* callback,
                         const char* error) {
    // nlohmann::json objects keep their keys sorted, so the text is joined by hand to keep
    // invokeKey first. Each value is dumped so that it is quoted and escaped.
    return R"({"invokeKey":)" + nlohmann::json(token).dump() + R"(,"document":"d-main","cmd":)" +
           nlohmann::json(command).dump() + R"(,"callback":)" + nlohmann::json(callback).dump() +
           R"(,"error":)" + nlohmann::json(error).dump() + R"(,"payload":{}})";
}

TEST(CoreServiceCommands, TheMessageRoadAnswersThroughAScriptInThePage) {
    LiveShell shell;
    shell.run([](LiveShell& live) {
        live.new_scripts();
        const std::string token = live.manager()->ipc_token;
        live.layer().post_script_message(
            live.main(),
            page_message(token, "plugin:window|title", "7", "8"));
        // The message with the forged token gets no reply script.
        live.layer().post_script_message(live.main(),
                                         page_message("forged", "plugin:window|title", "9", "10"));
        // The right token anywhere but first is not our page script's message.
        live.layer().post_script_message(live.main(),
                                         nlohmann::json{{"cmd", "plugin:window|title"},
                                                        {"callback", "11"},
                                                        {"error", "12"},
                                                        {"invokeKey", token}}
                                             .dump());
        // Only call 7 gets a settleCall script. The forged message gets none, and so does the one
        // built as an object, whose sorted keys put "callback" and "cmd" ahead of "invokeKey".
        EXPECT_EQ(live.new_scripts(), (std::vector<std::string>{
                                      "window.__LORVAN_INTERNALS__.settleCall(\"7\", \"Lorvan Dictionary\", \"d-main\");"}));
    });
}

}  // namespace
}  // namespace lorvan
