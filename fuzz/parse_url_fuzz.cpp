// parse_url: reading the text an address writes gives the same address; the page-address
// parser of the access check takes the same text without fault, and where both read a host
// with an authority they agree on it.
#include <string>

#include "access/page_url.hpp"
#include "context/url.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = lorvan::fuzz::as_text(data, size);
    const auto url = lorvan::parse_url(text);
    const auto page = lorvan::parse_page_url(text);
    if (!url) return 0;
    const std::string written = url->text();
    const auto again = lorvan::parse_url(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *url);
    FUZZ_CHECK(again->text() == written);
    if (page && page->has_authority && !url->host.empty()) {
        FUZZ_CHECK(page->scheme == url->scheme);
        FUZZ_CHECK(page->host == url->host);
    }
    return 0;
}
