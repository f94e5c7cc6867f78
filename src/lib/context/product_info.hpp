// What the product says about itself; the constant texts are the executable's, only referred to.
#pragma once

#include <string>
#include <string_view>

#include "context/semantic_version.hpp"

namespace lorvan {

struct ProductInfo {
    std::string name;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view build_name;
    bool operator==(const ProductInfo&) const = default;
};

}  // namespace lorvan
