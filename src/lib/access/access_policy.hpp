// Placeholder until the access policy lands: the context holds one by value.
#pragma once
namespace lorvan {
struct AccessPolicy {};
}  // namespace lorvan
