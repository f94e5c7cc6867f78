// What a custom-scheme handler sees and answers, the same for every web-view layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lorvan {

struct HttpHeader {
    std::string name;
    std::string value;
};

// A request already in the scheme form ("app://localhost/path?query").
struct SchemeRequest {
    std::string method;
    std::string uri;
    std::vector<HttpHeader> headers;  // in the web view's order
    std::vector<std::uint8_t> body;
};

struct SchemeResponse {
    std::uint16_t status = 200;
    std::vector<HttpHeader> headers;  // sent in this order; the layer adds none
    std::vector<std::uint8_t> body;
};

// Called exactly once per request; may be called on the main thread only.
using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(const SchemeRequest&, SchemeResponder)>;

// A custom scheme registered on a web view, with its handler.
struct RegisteredScheme {
    std::string name;
    SchemeHandler handler;
};

}  // namespace lorvan
