#pragma once
// The folder a terminal opens at for a link's path.

#include <optional>
#include <string>
#include <string_view>

namespace tovrandel {

// Windows: both separators, drive prefixes ("C:") and server shares; POSIX: "/" only.
enum class PathRules { windows, posix };

// The rules of the platform the program runs on.
inline constexpr PathRules native_path_rules = PathRules::posix;

// What the file system says about a path.
struct PathFacts {
    bool exists = false;
    bool is_file = false;
};

// The parent by path components: trailing separators are ignored, a root or an empty
// path has none, and a single relative component has the empty text.
std::optional<std::string> parent_path(std::string_view path, PathRules rules);

// A file's parent; an existing folder itself; for a missing path its parent when it holds a
// slash or a backslash, else the path itself; the path itself wherever there is no parent.
std::string terminal_folder(std::string_view path, PathFacts facts, PathRules rules);

// terminal_folder with the facts read from this system's file system.
std::string terminal_folder(const std::string& path);

}  // namespace tovrandel
