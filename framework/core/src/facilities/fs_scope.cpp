/*
 * Resolves the path a call names and decides whether it may be touched. check expects the output
 * of resolve_call_path, since dropped paths are stored in canonical form and compared by
 * component.
 */
#include "fs_scope.hpp"

#include <algorithm>

#include "fw/bounded_input.hpp"

namespace fw::facilities {
namespace fs = std::filesystem;

namespace {

// Compares whole components: /a/b covers /a/b and /a/b/c, but not /a/bc.
bool is_within(const fs::path& folder, const fs::path& path) {
    auto [folder_end, path_end] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folder_end == folder.end();
}

}  // namespace

Result<fs::path> resolve_call_path(const std::string& path) {
    if (path.empty()) return err("the path is empty");
    if (auto nul = refuse_nul(path); !nul) return err(nul.error());
    fs::path given(path);
    if (!given.is_absolute()) return err("the path " + path + " is not absolute");
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, as for a new file.
    fs::path resolved = fs::weakly_canonical(given, ec);
    if (ec) return err("cannot resolve the path " + path + ": " + ec.message());
    return resolved;
}

Result<void> PathScope::allow_dropped(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    if (ec) return err("cannot add " + path.string() + " to the scope: " + ec.message());
    // If the kind cannot be read this is false, and the path covers only itself.
    bool folder = fs::is_directory(resolved, ec);
    std::lock_guard lock(mutex_);
    (folder ? dropped_folders_ : dropped_files_).push_back(std::move(resolved));
    return {};
}

bool PathScope::dropped_covers(const fs::path& resolved) const {
    std::lock_guard lock(mutex_);
    return std::find(dropped_files_.begin(), dropped_files_.end(), resolved) != dropped_files_.end() ||
           std::any_of(dropped_folders_.begin(), dropped_folders_.end(),
                       [&](const fs::path& folder) { return is_within(folder, resolved); });
}

Result<void> PathScope::check(const acl::CommandScope& scope, const fs::path& resolved) const {
    auto matcher = acl::ScopeMatcher::compile(scope, "path");
    if (!matcher) return err("the path scope is invalid: " + matcher.error());
    const std::string text = resolved.string();
    // A deny match wins even over a dropped path: dropping /d admits /d/x unless a deny pattern
    // matches /d/x.
    if (matcher->denies(text) || !(matcher->allows(text) || dropped_covers(resolved))) {
        return err("forbidden path: " + text + " is outside the allowed scope");
    }
    return {};
}

}  // namespace fw::facilities
