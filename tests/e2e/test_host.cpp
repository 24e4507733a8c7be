// The real application with its real page, with recording doubles in place of the
// operating-system services and a control socket for the tests.

#include <cstdlib>
#include <string>

#include "control_server.hpp"
#include "lib/close_handling.hpp"
#include "lib/run.hpp"
#include "recording_services.hpp"

namespace {

std::string env(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

}  // namespace

int main() {
    auto services = e2e::recording_services(env("TOVRANDEL_E2E_RECORD", "/dev/null"),
                                            env("TOVRANDEL_E2E_FAIL", "does-not-exist"),
                                            !env("TOVRANDEL_E2E_REAL_NOTIFIER").empty());
    std::string socket = env("TOVRANDEL_E2E_SOCKET");
    tovrandel::start(
        tovrandel::context_thread_body,
        [&](fw::App& app) {
            // Each test's hosts share a name of their own, so tests running side by side do not meet.
            tovrandel::claim_instance_or_leave(app, env("TOVRANDEL_E2E_INSTANCE", "com.tovrandel.app"));
            if (!socket.empty()) e2e::serve_control(app.handle(), socket);
            app.run(tovrandel::handle_run_event);
        },
        std::move(services));
}
