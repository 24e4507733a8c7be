#pragma once
// Start-up: facilities, hooks, the context thread, the application and its event loop.

#include <functional>
#include <string>

#include "fw/app.hpp"
#include "lib/context_thread.hpp"

namespace tovrandel {

// The builder with the setup hook, the eight facilities in order, the command handler and the
// services (the backend's own for those not given).
fw::Builder make_app_builder(fw::platform::Services services = {});

// Builds the context on the context thread with `body`, builds the application and hands it
// to `run_app` (which runs the event loop). Fatal errors end the process.
[[noreturn]] void start(const ContextBody& body, const std::function<void(fw::App&)>& run_app,
                        fw::platform::Services services = {});

// Goes on as the session's one instance of the program under `bus_name`; a later start shows
// and focuses the running instance's window `main` and ends here with 0.
void claim_instance_or_leave(fw::App& app, const std::string& bus_name);

// The program: `start` with the real context and the host's run-event callback; never returns.
[[noreturn]] void run();

}  // namespace tovrandel
