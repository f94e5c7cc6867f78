// Caller-origin classification: any page address classifies without fault; a local caller's
// address has the application's scheme and one of the hosts the rules name, and the shell's
// other address parser, where it reads the address, reads the same host.
#include <string>

#include "access/caller_origin.hpp"
#include "context/url.hpp"
#include "fuzz_support.hpp"

namespace {

struct Rules {
    lorvan::OriginRules rules;
    std::vector<std::string> local_hosts;
};

Rules make_rules(std::string origin, std::vector<std::string> names,
                 std::vector<std::string> hosts) {
    Rules r{lorvan::origin_rules_for(std::move(origin)), std::move(hosts)};
    r.rules.app_scheme_names = std::move(names);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lorvan;
    // The two forms of the application origin: the scheme form and the http form.
    static const Rules rule_sets[] = {
        make_rules("app://localhost", {}, {"localhost"}),
        make_rules("http://app.localhost", {"app", "ipc"}, {"app.localhost", "ipc.localhost"}),
    };
    if (size == 0) return 0;
    const Rules& r = rule_sets[data[0] % 2];
    const std::string_view address = fuzz::as_text(data + 1, size - 1);
    const CallerOrigin caller = classify_caller_origin(address, r.rules);
    FUZZ_CHECK(caller.address == address);
    if (!caller.is_local()) return 0;
    FUZZ_CHECK(caller.url.has_value());
    const std::string scheme = r.rules.app_origin.substr(0, r.rules.app_origin.find(':'));
    FUZZ_CHECK(caller.url->scheme == scheme);
    FUZZ_CHECK(std::find(r.local_hosts.begin(), r.local_hosts.end(), caller.url->host) !=
               r.local_hosts.end());
    if (const auto url = parse_url(address); url && url->host)
        FUZZ_CHECK(url->host == caller.url->host);
    return 0;
}
