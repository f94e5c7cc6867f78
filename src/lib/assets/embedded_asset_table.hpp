// The asset table generated at build time from the built static site (target
// lorvan_embedded_assets). Any thread; returns views of read-only data, so call it freely.
#pragma once

#include "assets/asset_table.hpp"

namespace lorvan {

AssetTable embedded_asset_table();

}  // namespace lorvan
