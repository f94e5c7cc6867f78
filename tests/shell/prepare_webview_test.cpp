/*
 * Exercises web view preparation on the headless layer. It checks how a window's page becomes a
 * start address and an origin, and which schemes and page scripts a prepared view gets, in what
 * order. It also checks which requests on the IPC scheme are let through. Tests that need a live
 * window go through with_ready_main, which runs the shell's event loop and does their checks
 * inside the setup hook, while the main window exists, then quits.
 */
#include <gtest/gtest.h>

#include "access/ipc_road.hpp"
#include "headless_shell.hpp"
#include "shell/event_loop.hpp"
#include "shell/page_init_scripts.hpp"
#include "shell/page_scripts.hpp"
#include "shell/prepare_webview.hpp"
#include "shell/shell_states.hpp"

namespace lorvan {
namespace {

using shell_test::build_headless;

// base_address_of joins the front end location and the origin, and start_address_of resolves the
// page against that base. A relative page extends the base path, a leading // replaces the host,
// ../ climbs no higher than the root, and an external page ignores the base.
TEST(PrepareWebview, StartAddressOfAWindowUrl) {
    const Url server = *parse_url("http://localhost:5173/app/");
    struct Case {
        WindowUrl url;
        FrontendLocation frontend;
        std::string origin;
        std::string expected;
    };
    const std::filesystem::path out = "../out";
    const Case cases[] = {
        {AppPage{"index.html"}, out, "app://localhost", "app://localhost/"},
        {AppPage{"index.html"}, out, "http://app.localhost", "http://app.localhost/"},
        {AppPage{"dictionary"}, out, "app://localhost", "app://localhost/dictionary"},
        {AppPage{"fonts/a.ttf"}, out, "http://app.localhost", "http://app.localhost/fonts/a.ttf"},
        {AppPage{"/coffee?x=1#top"}, out, "app://localhost", "app://localhost/coffee?x=1#top"},
        {AppPage{"//example.com/x"}, out, "app://localhost", "app://example.com/x"},
        {AppPage{"../../x"}, out, "app://localhost", "app://localhost/x"},
        // A front end given as an address is the base: "index.html" is the address itself.
        {AppPage{"index.html"}, server, "app://localhost", "http://localhost:5173/app/"},
        {AppPage{"dictionary"}, server, "app://localhost", "http://localhost:5173/app/dictionary"},
        {AppPage{"/coffee"}, server, "app://localhost", "http://localhost:5173/coffee"},
        {ExternalPage{*parse_url("https://example.org/x")}, out, "app://localhost",
         "https://example.org/x"},
        {ExternalPage{*parse_url("https://example.org/x")}, server, "app://localhost",
         "https://example.org/x"},
    };
    for (const Case& c : cases) {
        const auto address = start_address_of(c.url, base_address_of(c.frontend, c.origin));
        ASSERT_TRUE(address) << c.expected << ": " << address.error();
        EXPECT_EQ(*address, c.expected);
    }
    // Port 99999 is out of range, so resolving this page gives an error instead of an address.
    EXPECT_FALSE(start_address_of(AppPage{"//host:99999/x"}, "app://localhost/"));
}

TEST(PrepareWebview, WindowOriginOfAStartAddress) {
    struct Case {
        const char* address;
        bool schemes_as_http;
        const char* expected;
    };
    const Case cases[] = {
        {"app://localhost/", false, "app://localhost"},
        {"app://localhost/", true, "http://app.localhost"},
        {"http://app.localhost/", true, "http://app.localhost"},
        {"https://example.org:8443/page", false, "https://example.org:8443"},
        {"http://example.org/page", false, "http://example.org"},
        // The scheme's own port is no port: the engine names this origin without it.
        {"http://localhost:80/", false, "http://localhost"},
        {"HTTPS://Example.org:443/", false, "https://example.org"},
        {"data:text/html,hello", false, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_origin_of(c.address, c.schemes_as_http), c.expected) << c.address;
}

// Builds the main window on the headless layer and keeps the loop for `drive` to use.
struct ReadyShell {
    shell_test::HeadlessShell made;
    // Set inside the setup hook, once the main window exists; zero before that.
    WindowId main = 0;
};

// drive runs inside the setup hook, so the windows and the loop are live during its checks.
// Quitting the layer afterwards lets drive_event_loop return, and the test expects 0. The hook
// captures ready by reference, which works because the loop ends before this function returns.
void with_ready_main(std::function<void(AppContext&)> adjust,
                     std::function<void(ShellBuilder&)> tune,
                     const std::function<void(ReadyShell&)>& drive) {
    ReadyShell ready{build_headless(std::move(adjust), std::move(tune))};
    ready.made.shell.setup_hook = [&](const ShellHandle& shell) -> std::expected<void, std::string> {
        ready.main = shell->find_window("main")->id;
        drive(ready);
        ready.made.layer->quit(0);
        return {};
    };
    ASSERT_EQ(drive_event_loop(ready.made.shell), 0);
}

// One added service with a page script makes six entries: render flag, IPC script in its http
// form, labels, core script, the wrapped service script, then the layer's own IPC object script.
TEST(PrepareWebview, RegistersAppThenIpcAndListsThePageScriptsInOrder) {
    auto tune = [](ShellBuilder& builder) {
        builder.services.emplace_back("greeter", ServiceInitialiser{}, "window.greeted = true;");
    };
    with_ready_main({}, tune, [](ReadyShell& ready) {
        const auto& view = *ready.made.layer->windows().at(ready.main).web_view;
        std::vector<std::string> schemes;
        for (const auto& scheme : view.options.schemes) schemes.push_back(scheme.name);
        EXPECT_EQ(schemes, (std::vector<std::string>{"app", "ipc"}));

        const ShellManager& shell = *ready.made.shell.manager;
        const auto& scripts = view.options.init_scripts;
        ASSERT_EQ(scripts.size(), 6u);
        EXPECT_EQ(scripts[0], render_flag_script());
        // The headless layer stands for WebView2, whose http(s) pages call http://ipc.localhost/.
        EXPECT_EQ(scripts[1], with_scheme_form(shell.ipc_script, true));
        EXPECT_NE(scripts[1].find("const schemesAsHttp = true;"), std::string::npos);
        EXPECT_EQ(scripts[2], render_labels_script("main", "main"));
        EXPECT_NE(scripts[2].find("label: \"main\""), std::string::npos);
        // The core script is built from the IPC script in slot 1, so it carries the http form.
        EXPECT_EQ(scripts[3], render_core_script(shell.context.settings.security, scripts[1]));
        EXPECT_NE(scripts[3].find("{\"pattern\":\"brownfield\"}"), std::string::npos);
        // Default security settings leave the prototype freeze out of the core script.
        EXPECT_EQ(scripts[3].find(page_script_freeze_prototype()), std::string::npos);
        // A service script is wrapped in a function of its own, so its locals stay out of the
        // page's global scope.
        EXPECT_EQ(scripts[4], "(function () { window.greeted = true; })();");
        EXPECT_EQ(scripts[5], ready.made.layer->ipc_object_script());
    });
}

// Two builders get different tokens, and rendering replaces the __LORVAN_IPC_TOKEN__ placeholder,
// so the page never sees the placeholder text.
TEST(PrepareWebview, TheIpcScriptCarriesThisRunsToken) {
    const std::string token = new_shell_builder().ipc_token;
    ASSERT_EQ(token.size(), 20u);
    const std::string script = render_ipc_script(token);
    EXPECT_EQ(script.find("__LORVAN_IPC_TOKEN__"), std::string::npos);
    EXPECT_NE(new_shell_builder().ipc_token, token) << "a fresh token each run";
}

// With freeze_object_prototype set, the freeze opens the core script, ahead of the IPC pattern and
// the IPC script passed in.
TEST(PrepareWebview, TheFreezeComesFirstInTheCoreScriptWhenAsked) {
    SecuritySettings security;
    security.freeze_object_prototype = true;
    const std::string core = render_core_script(security, "IPC();");
    EXPECT_TRUE(core.starts_with(page_script_freeze_prototype()));
    EXPECT_LT(core.find("ipcPattern"), core.find("IPC();"));
}

// One response as a test sees it; status 0 with empty fields marks a request the layer took but
// never answered.
struct Answer {
    std::uint16_t status = 0;
    std::string header_block;
    std::string body;
};

// Sends one request to the window through the headless layer. It returns nothing when the layer
// does not take the request, and a default Answer when the request is taken but unanswered. The
// answer is read right after send_request returns, so only a response given during that call
// counts.
std::optional<Answer> send(HeadlessLayer& layer, WindowId window, std::string method,
                           std::string uri, std::vector<HttpHeader> headers = {},
                           std::string body = {}) {
    HttpFormRequest request{std::move(method), std::move(uri), std::move(headers), {}};
    if (!body.empty()) {
        // The body is shared and consumed from the front: each read copies what fits and erases
        // it. E.g. "{}" read into a 16-byte chunk gives 2, then 0 on the next read.
        auto left = std::make_shared<std::string>(std::move(body));
        request.content = [left](std::span<std::uint8_t> chunk) -> std::expected<std::size_t, std::string> {
            const std::size_t n = std::min(chunk.size(), left->size());
            std::copy_n(left->begin(), n, chunk.begin());
            left->erase(0, n);
            return n;
        };
    }
    std::optional<Answer> answer;
    const bool taken = layer.send_request(window, std::move(request), [&](HttpFormResponse r) {
        answer = Answer{r.status, r.header_block,
                        r.content ? std::string(r.content->begin(), r.content->end()) : ""};
    });
    if (!taken) return std::nullopt;
    if (!answer) answer = Answer{};  // taken, but never answered
    return answer;
}

TEST(PrepareWebview, AFrontEndAtAnAddressOpensThereAndItsPagesAreLocal) {
    const auto served = [](AppContext& c) {
        c.settings.build.frontend_location = *parse_url("http://localhost:5173/");
        c.settings.windows.at(0).url = AppPage{"dictionary"};
    };
    with_ready_main(served, {}, [](ReadyShell& ready) {
        const auto& view = *ready.made.layer->windows().at(ready.main).web_view;
        EXPECT_EQ(view.options.start_address, "http://localhost:5173/dictionary");
        const ShellHandle& shell = ready.made.shell.manager;
        EXPECT_EQ(shell->find_window("main")->web_views.at(0).window_origin, "http://localhost:5173");
        const struct {
            const char* origin;
            std::uint16_t status;
        } callers[] = {
            {"http://localhost:5173", 200},
            {"http://app.localhost", 200},
            {"http://localhost:5174", 400},
            {"https://localhost:5173", 400},
        };
        for (const auto& c : callers) {
            const auto answer = send(*ready.made.layer, ready.main, "POST",
                                     "http://ipc.localhost/plugin%3Awindow%7Ctitle",
                                     {{"Origin", c.origin},
                                      {"Content-Type", "application/json"},
                                      {std::string(ipc_token_header), shell->ipc_token}},
                                     "{}");
            ASSERT_TRUE(answer) << c.origin;
            EXPECT_EQ(answer->status, c.status) << c.origin << ": " << answer->body;
        }
    });
}

// Port 99999 leaves the page with no address, so creating the configured windows fails as
// window_creation with the page named in the message.
TEST(PrepareWebview, AWindowPageThatGivesNoAddressIsASetupFailure) {
    auto made = build_headless([](AppContext& c) { c.settings.windows.at(0).url = AppPage{"//host:99999/x"}; });
    const auto done = create_configured_windows(made.shell);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, ShellError::Kind::window_creation);
    EXPECT_NE(done.error().message.find("//host:99999/x"), std::string::npos) << done.error().message;
}

// A wrong token draws no response, the right one reaches the channel service, and a command the
// ACL forbids gets 400 with its reason.
TEST(PrepareWebview, PageCallsOnTheIpcSchemeReachTheServicesOnlyWithTheToken) {
    with_ready_main({}, {}, [](ReadyShell& ready) {
        const ShellHandle& shell = ready.made.shell.manager;
        auto queue = shell->states.find<ChannelDataQueue>();
        (*queue->entries)[5] = {{"word", "lorvan"}};
        const std::string fetch = "http://ipc.localhost/plugin%3A__LORVAN_CHANNEL__%7Cfetch";
        auto headers = [&](std::string token) {
            return std::vector<HttpHeader>{{"Origin", "http://app.localhost"},
                                           {"Content-Type", "application/json"},
                                           {std::string(ipc_token_header), std::move(token)}};
        };

        auto wrong = send(*ready.made.layer, ready.main, "POST", fetch, headers("not-the-token"),
                          R"({"id":5})");
        ASSERT_TRUE(wrong);
        EXPECT_EQ(wrong->status, 0) << "a wrong token gets no answer at all";

        auto right = send(*ready.made.layer, ready.main, "POST", fetch, headers(shell->ipc_token),
                          R"({"id":5})");
        ASSERT_TRUE(right);
        EXPECT_EQ(right->status, 200);
        EXPECT_EQ(nlohmann::json::parse(right->body), (nlohmann::json{{"word", "lorvan"}}));
        EXPECT_FALSE(queue->entries->contains(5)) << "channel data is handed over once";

        auto missing = send(*ready.made.layer, ready.main, "POST",
                            "http://ipc.localhost/plugin%3Awindow%7Cclose",
                            headers(shell->ipc_token), "{}");
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->status, 400);
        EXPECT_EQ(missing->body, "Command plugin:window|close not allowed by ACL");

        EXPECT_FALSE(send(*ready.made.layer, ready.main, "GET", "http://other.localhost/"))
            << "a scheme the web view has not registered goes elsewhere";
    });
}

}  // namespace
}  // namespace lorvan
