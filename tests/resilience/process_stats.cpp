/*
 * Reads and resets figures of a process through its entries under /proc. Nothing is kept between
 * calls, so two figures taken one after the other belong to two different moments.
 */
#include "process_stats.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace resilience {
namespace {

std::filesystem::path proc_entry(pid_t pid, const std::string& name) {
    return std::filesystem::path("/proc") / std::to_string(pid) / name;
}

}  // namespace

std::size_t status_bytes(pid_t pid, const std::string& field) {
    std::ifstream status(proc_entry(pid, "status"));
    for (std::string line; std::getline(status, line);) {
        // The colon keeps a field from matching a longer one that begins the same way.
        if (!line.starts_with(field + ":")) continue;
        std::istringstream value(line.substr(field.size() + 1));
        std::size_t kib = 0;
        value >> kib;
        // The kernel counts in units of 1024 bytes: a line with 2048 kB gives 2097152.
        return kib * 1024;
    }
    return 0;
}

void reset_peak_memory(pid_t pid) { std::ofstream(proc_entry(pid, "clear_refs")) << "5"; }

std::size_t thread_count(pid_t pid) {
    std::error_code ignored;
    std::filesystem::directory_iterator tasks(proc_entry(pid, "task"), ignored);
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

}  // namespace resilience
