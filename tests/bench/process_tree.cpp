/*
 * Adds up the memory of a process and its descendants from what /proc tells. One pass over /proc
 * maps parents to children, a walk from the root turns that map into a list, and each listed
 * process is then read and added to the totals. Nothing is locked, so processes may come and go
 * between these steps; the helpers answer nullopt for what they cannot read, and the callers skip
 * it.
 */
#include "process_tree.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace bench {
namespace {

// The whole text has to be a number: "1234" gives 1234, while "12a", "self" and an empty text give
// nullopt. This is also what picks the process folders out of /proc.
std::optional<pid_t> parse_pid(const std::string& text) {
    pid_t pid = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return pid;
}

// The parent id is the second field after the command name, which is in parentheses and may hold spaces.
std::optional<pid_t> parent_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searched from the end, since the name may hold a parenthesis itself: "42 (a) b) S 7" leaves
    // " S 7", so the parent is 7. A process that has gone leaves an empty text and ends here.
    auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    std::string state, parent;
    if (!(rest >> state >> parent)) return std::nullopt;
    return parse_pid(parent);
}

std::optional<ProcessMemory> memory_of(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream in(base + "/smaps_rollup");
    ProcessMemory memory;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        auto colon = line.find(':');
        // The address line at the head of smaps_rollup has a colon too, in its device number, but
        // the text before it matches no key below.
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        std::istringstream fields(line.substr(colon + 1));
        std::size_t kib = 0;
        if (!(fields >> kib)) continue;
        if (key == "Pss") {
            memory.pss_kib = kib;
            found = true;
        } else if (key == "Private_Clean" || key == "Private_Dirty") {
            // Clean and dirty pages both count: 100 KiB clean and 300 KiB dirty give a USS of 400
            // and a dirty figure of 300.
            memory.uss_kib += kib;
            if (key == "Private_Dirty") memory.dirty_kib = kib;
        }
    }
    // Without a Pss line the process is reported as absent, not as one that uses no memory.
    if (!found) return std::nullopt;
    std::ifstream comm(base + "/comm");
    std::getline(comm, memory.name);
    return memory;
}

}  // namespace

std::vector<pid_t> process_tree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        auto pid = parse_pid(entry.path().filename().string());
        if (!pid) continue;
        if (auto parent = parent_of(*pid)) children.emplace(*parent, *pid);
    }
    std::vector<pid_t> tree{root};
    // The list is its own queue, walked by index because push_back may move the elements. Root 10
    // with children 11 and 12, and 13 below 11, gives 10, 11, 12, 13.
    for (std::size_t next = 0; next < tree.size(); ++next) {
        auto [first, last] = children.equal_range(tree[next]);
        for (auto it = first; it != last; ++it) tree.push_back(it->second);
    }
    return tree;
}

ProcessMemory TreeMemory::find(const std::string& prefix) const {
    for (const auto& process : processes) {
        if (process.name.starts_with(prefix)) return process;
    }
    return {};
}

TreeMemory tree_memory(pid_t root) {
    TreeMemory memory;
    for (pid_t pid : process_tree(root)) {
        if (auto process = memory_of(pid)) {
            memory.pss_kib += process->pss_kib;
            memory.uss_kib += process->uss_kib;
            memory.dirty_kib += process->dirty_kib;
            memory.processes.push_back(std::move(*process));
        }
    }
    return memory;
}

}  // namespace bench
