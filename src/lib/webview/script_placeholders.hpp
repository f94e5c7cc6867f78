// Values written into the embedded page scripts over their placeholders ("__LORVAN_IPC_TOKEN__"):
// every script, the shell's and the layers', is filled the same way.
#pragma once

#include <string>
#include <string_view>

namespace lorvan {

// `text` with every `placeholder` replaced by `value`; a value is not searched again.
std::string fill_placeholder(std::string_view text, std::string_view placeholder,
                             std::string_view value);

// `text` as a JavaScript string literal (a JSON string). Throws for text that is not UTF-8.
std::string script_string(std::string_view text);

}  // namespace lorvan
