#pragma once
// Memory of a process and all its descendants, as the kernel accounts it.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// `root` and every process below it, found through the parent ids in /proc/PID/stat.
std::vector<pid_t> process_tree(pid_t root);

struct ProcessMemory {
    std::string name;         // the command name of /proc/PID/comm
    std::size_t pss_kib = 0;  // proportional set size, from /proc/PID/smaps_rollup
    std::size_t uss_kib = 0;  // private memory: private clean and private dirty pages
    // Private dirty pages alone: what the process itself wrote. Unlike USS it does not move when
    // another process on the machine maps the same libraries (their clean pages turn shared then).
    std::size_t dirty_kib = 0;
};

struct TreeMemory {
    std::vector<ProcessMemory> processes;  // the root first
    std::size_t pss_kib = 0;
    std::size_t uss_kib = 0;
    std::size_t dirty_kib = 0;

    // The first process whose command name begins with `prefix`; zeros when there is none.
    ProcessMemory find(const std::string& prefix) const;
};

// Processes that end while being read are left out.
TreeMemory tree_memory(pid_t root);

}  // namespace bench
