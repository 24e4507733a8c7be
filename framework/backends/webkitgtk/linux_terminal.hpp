#pragma once
// The user's terminal emulator, started at a folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/services.hpp"

namespace fw::platform {

// Tried in this order.
inline const std::vector<std::string> terminal_programs = {"x-terminal-emulator", "xdg-terminal-exec"};

// The first executable `name` in the absolute folders of `search_path` (a PATH value);
// empty and relative entries are skipped, so the current folder is never searched.
std::optional<std::string> find_program(std::string_view name, std::string_view search_path);

class LinuxTerminal : public Terminal {
public:
    // Starts the first of terminal_programs found on PATH, with `working_dir` as its
    // working folder and no arguments, in a session of its own; not waited for.
    Result<void> open_at(const std::filesystem::path& working_dir) override;
};

}  // namespace fw::platform
