#pragma once
// Closing window `main` hides it to the tray.

#include "fw/app.hpp"

namespace tovrandel {

void handle_run_event(const fw::AppHandle& app, fw::RunEvent& event);

}  // namespace tovrandel
