/*
 * Assembles the application and runs it to the end of the process. run gives start a callback that
 * first settles which process is the session's instance and then enters the event loop. start
 * makes the builder, gets the context from its own thread, builds the application and lends it to
 * that callback. Control never comes back to the caller, since every way out ends the process.
 */
#include "lib/run.hpp"

#include <cstdio>
#include <cstdlib>

#include "config/page_assets.hpp"
#include "fw/facilities/clipboard.hpp"
#include "fw/facilities/dialog.hpp"
#include "fw/facilities/fs.hpp"
#include "fw/facilities/notification.hpp"
#include "fw/facilities/opener.hpp"
#include "fw/facilities/shell.hpp"
#include "fw/facilities/store.hpp"
#include "fw/window_state.hpp"
#include "lib/close_handling.hpp"
#include "lib/fatal.hpp"
#include "lib/page_commands.hpp"
#include "lib/tray.hpp"

namespace tovrandel {

fw::Builder make_app_builder(fw::platform::Services services) {
    fw::Builder builder;
    builder.services(std::move(services));
    builder.setup(setup_tray);
    builder.facility(fw::facilities::make_opener({.link_click_script = true}));
    builder.facility(fw::facilities::make_shell());
    builder.facility(fw::facilities::make_fs());
    builder.facility(fw::facilities::make_clipboard());
    builder.facility(fw::facilities::make_store({.indent = 2}));
    builder.facility(fw::facilities::make_dialog());
    builder.facility(fw::facilities::make_notification({.granted_at_start = true}));
    builder.facility(fw::facilities::make_window_state(
        {.flags = fw::window_state::StateFlags::all, .file_name = ".window-state.json"}));
    builder.invoke_handler(invoke_handler);
    return builder;
}

void start(const ContextBody& body, const std::function<void(fw::App&)>& run_app, fw::platform::Services services) {
    fw::Builder builder = make_app_builder(std::move(services));
    fw::Context context = create_context_on_thread(body, config::page_assets());
    auto app = std::move(builder).build(std::move(context));
    if (!app) fatal("error while building the application: " + app.error());
    run_app(*app);
    // std::exit does not unwind the stack, so the destructors of app and builder don't run; only
    // static objects are destroyed.
    std::exit(0);
}

void claim_instance_or_leave(fw::App& app, const std::string& bus_name) {
    // show_main_window is the callback for later starts, so it has to work at any time after the
    // claim.
    auto role = app.claim_single_instance(bus_name, show_main_window);
    if (!role) fatal(role.error());
    if (*role == fw::InstanceRole::second) {
        std::fflush(nullptr);
        std::exit(0);
    }
}

void run() {
    start(context_thread_body, [](fw::App& app) {
        // The claim comes before the event loop, so a second process leaves without entering one.
        claim_instance_or_leave(app, app.handle().config().identifier);
        app.run(handle_run_event);
    });
}

}  // namespace tovrandel
