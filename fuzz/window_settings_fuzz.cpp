// The window-settings reader: any text gives settings or an error, never a fault; the window
// address and the proxy address, written back as their text, read back as the same settings.
#include <nlohmann/json.hpp>

#include <string>
#include <variant>

#include "context/window_settings_reader.hpp"
#include "fuzz_support.hpp"

namespace {

std::string written(const lorvan::WindowUrl& url) {
    if (const auto* page = std::get_if<lorvan::ExternalPage>(&url)) return page->url.text();
    return std::get<lorvan::AppPage>(url).path.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lorvan;
    const std::string_view text = fuzz::as_text(data, size);
    const auto settings = read_window_settings(text);
    if (!settings) {
        FUZZ_CHECK(!settings.error().message.empty());
        return 0;
    }
    // A text that reads is an object; its addresses are replaced by what they write.
    nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    FUZZ_CHECK(document.is_object());
    if (document.contains("url")) document["url"] = written(settings->url);
    if (settings->proxy_url) document["proxyUrl"] = settings->proxy_url->text();
    const auto again = read_window_settings(document.dump());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *settings);
    return 0;
}
