// The shell's page scripts, embedded at build time from page_scripts/*.js.
#pragma once

#include <string_view>

namespace lorvan {

std::string_view page_script_shell_flag();
std::string_view page_script_labels();
std::string_view page_script_freeze_prototype();
std::string_view page_script_ipc_pattern();
std::string_view page_script_core();
std::string_view page_script_event();
std::string_view page_script_ipc();

}  // namespace lorvan
