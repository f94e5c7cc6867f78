// The reason phrase that goes with a status in a response line, for the layers that send one.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvan {

// The standard reason phrase of an HTTP status; "OK" for a status that has none.
std::string_view reason_phrase(std::uint16_t status);

}  // namespace lorvan
