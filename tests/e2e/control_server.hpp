#pragma once
// The test host's control socket: one JSON request per line, one JSON answer per line.

#include <string>

#include "fw/app.hpp"

namespace e2e {

// Serves requests on a UNIX socket at `path` from a thread of its own; the work is done on the main thread.
void serve_control(fw::AppHandle app, std::string path);

}  // namespace e2e
