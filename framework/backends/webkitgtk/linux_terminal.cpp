/*
 * Looks for a terminal emulator on PATH and starts it detached in a given folder. open_at asks
 * find_program for one name after another, and the first hit goes to spawn_at, whose error number
 * becomes the message. A started child is handed to a GLib child watch, so the default main loop
 * must run for it to be reaped.
 */
#include "linux_terminal.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <glib.h>

#include "linux_services.hpp"
#include "os_error_text.hpp"

extern char** environ;

namespace fw::platform {
namespace {

bool is_executable_file(const std::string& candidate) {
    return g_file_test(candidate.c_str(), G_FILE_TEST_IS_REGULAR) && ::access(candidate.c_str(), X_OK) == 0;
}

// Reaps the child whenever the main loop next runs.
void reap_when_done(pid_t child) {
    g_child_watch_add(
        child, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
}

// 0 or the error number of the failed start.
int spawn_at(const std::string& program, const std::filesystem::path& working_dir) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The folder changes in the child alone, and one that cannot be entered comes back as the
    // error number from posix_spawn.
    posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};
    pid_t child = 0;
    const int failure = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure == 0) reap_when_done(child);
    return failure;
}

}  // namespace

std::optional<std::string> find_program(std::string_view name, std::string_view search_path) {
    while (!search_path.empty()) {
        // For /usr/bin:/bin, end is 8 and 9 characters go, leaving /bin; its end is clamped to 4,
        // and so is the removal, which empties the text and ends the loop.
        const std::size_t end = std::min(search_path.find(':'), search_path.size());
        const std::string_view folder = search_path.substr(0, end);
        search_path.remove_prefix(std::min(end + 1, search_path.size()));
        if (!folder.starts_with('/')) continue;
        std::string candidate(folder);
        candidate.append("/").append(name);
        if (is_executable_file(candidate)) return candidate;
    }
    return std::nullopt;
}

Result<void> LinuxTerminal::open_at(const std::filesystem::path& working_dir) {
    const char* search_path = std::getenv("PATH");
    for (const std::string& name : terminal_programs) {
        if (auto program = find_program(name, search_path ? search_path : "")) {
            // A program that was found but fails to start ends the search; the next name is not
            // tried.
            if (const int failure = spawn_at(*program, working_dir)) {
                return err("Failed to spawn " + name + ": " + os_error_text(failure));
            }
            return {};
        }
    }
    return err("Failed to spawn " + terminal_programs.front() + ": " + os_error_text(ENOENT));
}

std::unique_ptr<Terminal> make_linux_terminal() { return std::make_unique<LinuxTerminal>(); }

}  // namespace fw::platform
