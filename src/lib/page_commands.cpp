/*
 * Answers the page's commands by finding the call's name in a fixed table and running the matching
 * wrapper. Three of the wrappers take the "path" argument from the call and hand it to
 * launch_link, reveal_link or open_terminal, while the fourth asks the tray for a refresh. The
 * path functions log the path, let refuse_nul turn it down, and only then reach a service. Errors
 * come back as a Result, and handle_page_command alone turns that into an answer to the page. The
 * tray calls launch_link as well, without a page call behind it.
 */
#include "lib/page_commands.hpp"

#include <algorithm>

#include "fw/bounded_input.hpp"
#include "fw/command_args.hpp"
#include "fw/services.hpp"
#include "lib/debug_log.hpp"
#include "lib/terminal_folder.hpp"
#include "lib/tray.hpp"

namespace tovrandel {
namespace {

template <class Body>
fw::Result<void> with_path(const fw::Invocation& call, Body body) {
    // If the argument can't be had as a string, its error goes back at once and body never runs.
    // The string lives only until with_path returns, so body must not keep a reference to it.
    auto path = fw::string_arg(call, "path");
    if (!path) return fw::err(path.error());
    return body(path.value());
}

fw::Result<void> run_launch_link(const fw::Invocation& call, const fw::platform::Services& services) {
    return with_path(call, [&](const std::string& path) { return launch_link(services, path); });
}

fw::Result<void> run_reveal_link(const fw::Invocation& call, const fw::platform::Services& services) {
    return with_path(call, [&](const std::string& path) { return reveal_link(services, path); });
}

fw::Result<void> run_open_terminal(const fw::Invocation& call, const fw::platform::Services& services) {
    return with_path(call, [&](const std::string& path) { return open_terminal(services, path); });
}

fw::Result<void> run_refresh_tray_menu(const fw::Invocation& call, const fw::platform::Services&) {
    // The read runs on a worker, so the page's call may resolve before the menu changes, and it
    // says nothing about whether links.json could be read.
    refresh_tray_menu(call.app());
    return {};
}

struct PageCommand {
    std::string_view name;
    fw::Result<void> (*run)(const fw::Invocation&, const fw::platform::Services&);
};

// Names are compared whole and in this order, so a new command needs a row here and a wrapper of
// the same signature.
constexpr PageCommand page_commands[] = {
    {"launch_link", run_launch_link},
    {"reveal_link", run_reveal_link},
    {"open_terminal", run_open_terminal},
    {"refresh_tray_menu", run_refresh_tray_menu},
};

}  // namespace

bool invoke_handler(fw::Invocation& call) { return handle_page_command(call, call.app().services()); }

bool handle_page_command(fw::Invocation& call, const fw::platform::Services& services) {
    for (const PageCommand& command : page_commands) {
        if (call.command() != command.name) continue;
        const fw::Result<void> result = command.run(call, services);
        if (result) {
            // None of the commands yields a value, so success is answered with null.
            call.resolve(nullptr);
        } else {
            call.reject(result.error());
        }
        return true;
    }
    // The call is still unanswered here; the caller learns that from false.
    return false;
}

bool is_web_address(std::string_view path) { return path.starts_with("http"); }

bool has_uri_scheme(std::string_view text) {
    const auto ascii_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto scheme_char = [&](char c) {
        return ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    const std::size_t colon = text.find(':');
    // A colon below index 2 rules out "C:\data" (index 1) and ":x" (index 0), and it also
    // guarantees that text[0] exists. "/srv/a:b" fails because it starts with a slash.
    if (colon == std::string_view::npos || colon < 2 || !ascii_letter(text[0])) return false;
    return std::all_of(text.begin() + 1, text.begin() + std::ptrdiff_t(colon), scheme_char);
}

fw::Result<void> launch_link(const fw::platform::Services& services, const std::string& path) {
    write_debug_line(" (Plugin): Launching path: " + path);
    if (auto nul = fw::refuse_nul(path); !nul) return nul;
    auto& opener = *services.opener;
    if (is_web_address(path)) return opener.open_url(path);
    // The path way: text with a scheme is an address for the desktop's handler, not a file name.
    return has_uri_scheme(path) ? opener.open_url(path) : opener.open_path(path);
}

fw::Result<void> reveal_link(const fw::platform::Services& services, const std::string& path) {
    write_debug_line(" (Plugin): Revealing path: " + path);
    if (auto nul = fw::refuse_nul(path); !nul) return nul;
    return services.opener->reveal_item(path);
}

fw::Result<void> open_terminal(const fw::platform::Services& services, const std::string& path) {
    write_debug_line(": Opening terminal at: " + path);
    if (auto nul = fw::refuse_nul(path); !nul) return nul;
    // This reads the file system, so it comes after the refusal. With a regular file at
    // "/srv/a/notes.txt" the terminal opens at "/srv/a".
    const std::string target_dir = terminal_folder(path);
    write_debug_line(": target_dir set to: " + target_dir);
    return services.terminal->open_at(target_dir);
}

void refresh_tray_menu(const fw::AppHandle& app) { request_tray_refresh(app); }

}  // namespace tovrandel
