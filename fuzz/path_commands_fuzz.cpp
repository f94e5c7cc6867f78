// The path service's commands as a page calls them. Input: a byte that picks the command, then
// its arguments: a JSON object when the rest is one, else the rest as "path" and, split at 0xFF
// bytes, as "paths". Every call answers (a value or an error) without fault; "normalize" gives
// a text that normalises to itself; "resolve" gives an absolute path.
#include <nlohmann/json.hpp>

#include <string>

#include "fuzz_support.hpp"
#include "shell/core_service.hpp"
#include "shell/services/service_commands.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lorvan;
    static const CoreService service = [] {
        CoreService s("path");
        add_path_commands(s);
        return s;
    }();
    // "resolve_directory" reads the shell's settings, which this target has none of.
    static const char* const commands[] = {"basename", "dirname", "extname", "is_absolute",
                                           "join",     "normalize", "resolve"};
    if (size == 0) return 0;
    const std::string command = commands[data[0] % std::size(commands)];
    const std::string_view rest = fuzz::as_text(data + 1, size - 1);

    nlohmann::json args = nlohmann::json::parse(rest.begin(), rest.end(), nullptr, false);
    if (!args.is_object()) {
        nlohmann::json paths = nlohmann::json::array();
        for (std::string_view left = rest;;) {
            const auto [part, after] = fuzz::split_at_ff(left);
            paths.push_back(std::string(part));
            if (part.size() == left.size()) break;
            left = after;
        }
        args = {{"path", std::string(rest)}, {"paths", paths}, {"ext", ".x"}};
    }
    const CommandCaller caller;
    const CommandHandler handler = *service.command_handler(command);
    const CommandResult result = handler(nullptr, args, caller);
    if (!result) {
        FUZZ_CHECK(!result.error().empty());
        return 0;
    }
    if (command == "normalize") {
        FUZZ_CHECK(result->is_string());
        const CommandResult again = handler(nullptr, {{"path", *result}}, caller);
        FUZZ_CHECK(again && *again == *result);
    }
    if (command == "resolve") FUZZ_CHECK(result->is_string() && result->get<std::string>().starts_with('/'));
    return 0;
}
