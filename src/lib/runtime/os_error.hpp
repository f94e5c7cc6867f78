// An error reported by the operating system: its errno code, with a debug form that gives the
// code, its kind and the system's text.
#pragma once

#include <string>
#include <string_view>

namespace lorvan {

struct OsError {
    int code = 0;

    std::string_view kind() const;
    std::string message() const;
    bool operator==(const OsError&) const = default;
};

// e.g. Os { code: 11, kind: WouldBlock, message: "Resource temporarily unavailable" }
std::string debug_form(const OsError& error);

}  // namespace lorvan
