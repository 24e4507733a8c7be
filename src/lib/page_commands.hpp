#pragma once
// The page's four commands to the host.

#include <string>

#include "fw/app.hpp"
#include "fw/ipc.hpp"

namespace tovrandel {

// True when the call named one of the four commands and has been answered.
bool invoke_handler(fw::Invocation& call);

// Opens a path as a web address (first four bytes "http") or as a file or folder.
fw::Result<void> launch_link(const fw::AppHandle& app, const std::string& path);

}  // namespace tovrandel
