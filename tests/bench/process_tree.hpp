#pragma once
// Memory of a process and all its descendants, as the kernel accounts it.

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace bench {

// `root` and every process below it, found through the parent ids in /proc/PID/stat.
std::vector<pid_t> process_tree(pid_t root);

struct TreeMemory {
    std::size_t processes = 0;
    std::size_t pss_kib = 0;  // proportional set size, summed from /proc/PID/smaps_rollup
};

// Processes that end while being read are left out.
TreeMemory tree_memory(pid_t root);

}  // namespace bench
