#pragma once
// The page's four commands to the host.

#include <string>
#include <string_view>

#include "fw/app.hpp"
#include "fw/command.hpp"
#include "fw/services.hpp"

namespace tovrandel {

// True when the call named one of the four commands and has been answered.
bool invoke_handler(fw::Invocation& call);
// The same with the given services in place of the application's.
bool handle_page_command(fw::Invocation& call, const fw::platform::Services& services);

// True when the first four bytes are exactly "http".
bool is_web_address(std::string_view path);

// True when the text begins with a URI scheme of two or more characters and a colon: a letter, then
// letters, digits, "+", "-" or ".". A drive letter ("C:\\data") is no scheme.
bool has_uri_scheme(std::string_view text);

// Opens a path as a web address (first four bytes "http") or else as a path; a path that carries a
// URI scheme ("HTTPS://...", "mailto:...", "file:///...") goes to the desktop's handler for its scheme.
fw::Result<void> launch_link(const fw::platform::Services& services, const std::string& path);

// Shows the item at the path selected in its folder.
fw::Result<void> reveal_link(const fw::platform::Services& services, const std::string& path);

// Starts a terminal at the path's folder, not waiting for it.
fw::Result<void> open_terminal(const fw::platform::Services& services, const std::string& path);

// Asks for a rebuild of the tray menu from links.json and returns at once.
void refresh_tray_menu(const fw::AppHandle& app);

}  // namespace tovrandel
