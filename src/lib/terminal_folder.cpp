/*
 * Finds the folder by working on the path's text, with the file system asked only once, in the
 * one-argument terminal_folder. The other overload takes those facts and chooses between the path
 * and its parent. parent_path measures the root first and never cuts into it, so "/" and "C:\"
 * stay whole.
 */
#include "lib/terminal_folder.hpp"

#include <filesystem>
#include <system_error>

namespace tovrandel {
namespace {

bool is_separator(char c, PathRules rules) { return c == '/' || (rules == PathRules::windows && c == '\\'); }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the prefix and root that no parent can go above: "C:\", "C:", "\\server\share\",
// "\" on Windows; the leading separators on POSIX.
std::size_t root_length(std::string_view path, PathRules rules) {
    std::size_t length = 0;
    if (rules == PathRules::windows) {
        if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':') {
            length = 2;
        } else if (path.size() >= 2 && is_separator(path[0], rules) && is_separator(path[1], rules)) {
            // A server share: two components after the leading pair.
            length = 2;
            for (int component = 0; component < 2; ++component) {
                while (length < path.size() && !is_separator(path[length], rules)) ++length;
                // For "\\srv\share\x" length goes from 2 to 5, steps over the separator to 6 and
                // stops at 11; the loop below then takes the last separator, which makes 12.
                if (component == 0 && length < path.size()) ++length;
            }
        }
    }
    while (length < path.size() && is_separator(path[length], rules)) ++length;
    return length;
}

std::size_t trim_separators(std::string_view path, std::size_t end, std::size_t floor, PathRules rules) {
    while (end > floor && is_separator(path[end - 1], rules)) --end;
    return end;
}

// Either slash counts here, whatever the platform's separators are.
bool has_slash(std::string_view path) { return path.find_first_of("/\\") != std::string_view::npos; }

}  // namespace

std::optional<std::string> parent_path(std::string_view path, PathRules rules) {
    const std::size_t root = root_length(path, rules);
    const std::size_t end = trim_separators(path, path.size(), root, rules);
    if (end == root) return std::nullopt;

    // For "/srv/a//" the root is 1 and end is 6; last_start moves back to 5, and trimming the
    // separator before it leaves "/srv". For "/srv" the floor of 1 keeps the "/".
    std::size_t last_start = end;
    while (last_start > root && !is_separator(path[last_start - 1], rules)) --last_start;
    return std::string(path.substr(0, trim_separators(path, last_start, root, rules)));
}

std::string terminal_folder(std::string_view path, PathFacts facts, PathRules rules) {
    const bool wants_parent = facts.exists ? facts.is_file : has_slash(path);
    if (wants_parent) {
        // An empty parent, as "notes.txt" has, still counts as a parent and is returned; only
        // nullopt falls through to the path itself.
        if (auto parent = parent_path(path, rules)) return std::move(*parent);
    }
    return std::string(path);
}

std::string terminal_folder(const std::string& path) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a path that can't be examined
    // then counts as missing. Symbolic links are followed, so a link to a regular file counts as a
    // file.
    const auto status = std::filesystem::status(path, error);
    const PathFacts facts{.exists = !error && std::filesystem::exists(status),
                          .is_file = std::filesystem::is_regular_file(status)};
    return terminal_folder(path, facts, native_path_rules);
}

}  // namespace tovrandel
