#pragma once
// The tray menu of a running host, read over the session bus as a tray host reads it.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "lib/link_list_reader.hpp"

namespace resilience {

// The labels the menu shows for the list: "show", separator, the first ten favourites,
// separator, "quit"; "---" stands for a separator.
std::vector<std::string> expected_tray_labels(const tovrandel::LinkList& links);

// Reads the menu of the host's item until its labels are `expected`; false when `timeout` passes first.
bool wait_for_tray_labels(pid_t host, const std::vector<std::string>& expected, std::chrono::milliseconds timeout);

}  // namespace resilience
