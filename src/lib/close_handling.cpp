#include "lib/close_handling.hpp"

namespace tovrandel {

void handle_run_event(const fw::AppHandle&, fw::RunEvent&) {}

}  // namespace tovrandel
