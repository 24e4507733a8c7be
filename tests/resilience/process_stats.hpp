#pragma once
// Figures of a running process read from /proc.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace resilience {

// A size line of /proc/<pid>/status ("VmRSS", "VmHWM"), in bytes; 0 when it is missing.
std::size_t status_bytes(pid_t pid, const std::string& field);

// Starts the peak resident size (VmHWM) afresh from the present size.
void reset_peak_memory(pid_t pid);

// The threads of the process.
std::size_t thread_count(pid_t pid);

}  // namespace resilience
