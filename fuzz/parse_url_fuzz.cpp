// parse_url: reading the text an address writes gives the same address, alone and against a
// base; the access check's page-address reader gives the same parts, since both are one parser.
#include <string>

#include "access/page_url.hpp"
#include "context/resolve_url.hpp"
#include "context/url.hpp"
#include "fuzz_support.hpp"

namespace {

void check_written_form_reads_back(const lorvan::Url& url) {
    const std::string written = url.text();
    const auto again = lorvan::parse_url(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == url);
    FUZZ_CHECK(again->text() == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = lorvan::fuzz::as_text(data, size);
    static const lorvan::Url base = *lorvan::parse_url("http://user@example.com:8080/a/b?q#f");
    if (const auto resolved = lorvan::resolve_url(base, text)) check_written_form_reads_back(*resolved);

    const auto url = lorvan::parse_url(text);
    const auto page = lorvan::parse_page_url(text);
    FUZZ_CHECK(url.has_value() == page.has_value());
    if (!url) return 0;
    check_written_form_reads_back(*url);
    FUZZ_CHECK(page->scheme == url->scheme);
    FUZZ_CHECK(page->host == url->host.value_or(""));
    FUZZ_CHECK(page->path == url->pathname());
    FUZZ_CHECK(page->has_authority == url->host.has_value());
    // A blob address takes the origin of the address inside it.
    const std::string origin = url->origin();
    if (url->scheme != "blob") FUZZ_CHECK(origin == "null" || origin == url->scheme + "://" + url->host_and_port());
    return 0;
}
