#pragma once
// Which paths a file-system call may touch.

#include <filesystem>
#include <mutex>
#include <vector>

#include "fw/acl.hpp"
#include "fw/result.hpp"

namespace fw::facilities {

// The path a call names, made absolute and free of links, "." and ".." where the file
// system allows; relative paths are refused.
Result<std::filesystem::path> resolve_call_path(const std::string& path);

class PathScope {
public:
    // A dropped file joins by itself, a folder with everything below it, for the rest
    // of the process. Safe from any thread.
    Result<void> allow_dropped(const std::filesystem::path& path);

    // Admitted when some allow entry's "path" pattern or a dropped path covers the
    // resolved path and no deny entry's pattern matches it.
    Result<void> check(const acl::CommandScope& scope, const std::filesystem::path& resolved) const;

private:
    bool dropped_covers(const std::filesystem::path& resolved) const;

    mutable std::mutex mutex_;
    std::vector<std::filesystem::path> dropped_files_;
    std::vector<std::filesystem::path> dropped_folders_;
};

}  // namespace fw::facilities
