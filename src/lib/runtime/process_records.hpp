// Process-wide records made by two static initialisers before main runs: the id of the main
// thread and the canonical path of the running executable (or the error met finding it).
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>

#include "runtime/os_error.hpp"

namespace lorvan {

// The static initialisers themselves; exposed so a test can see them run again.
void record_main_thread();
void capture_starting_executable();

// The OS thread id of the main thread (also right in a child made by fork from the main thread).
std::uint32_t main_thread_id();
bool is_main_thread();

const std::expected<std::filesystem::path, OsError>& starting_executable();

}  // namespace lorvan
