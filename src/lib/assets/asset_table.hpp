// Placeholder until the asset table lands: the context holds one by value.
#pragma once
namespace lorvan {
class AssetTable {};
}  // namespace lorvan
