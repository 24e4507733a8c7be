/*
 * Assembles an application from a builder and runs it on the GTK main loop. Builder::build moves
 * the collected parts into one shared AppCore, which handles and posted tasks refer to.
 * run_and_return prepares the assets and the scheme, sets up the facilities, posts the start-up
 * task and enters gtk_main; exit posts the task that leaves it. Once the loop has ended, posts are
 * refused, the Exit event goes out, and the instance name and then the extension state are
 * released.
 */
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app_core.hpp"
#include "fw/facilities/core.hpp"
#include "software_rendering.hpp"

namespace fw {

using detail::AppCore;

// ---- AppCore ----------------------------------------------------------------

Facility* AppCore::find_facility(std::string_view name) const {
    // The first match wins, and build puts the application's facilities before the core ones, so
    // an application facility hides a core one of the same name.
    for (const auto& facility : facilities) {
        if (facility->name() == name) return facility.get();
    }
    return nullptr;
}

// Facilities see an event in list order, before the application's own handler, which may be unset.
void AppCore::emit(RunEvent event) {
    AppHandle app = handle();
    for (const auto& facility : facilities) facility->run_event(app, event);
    if (on_event) on_event(app, event);
}

// ---- AppHandle --------------------------------------------------------------

AppHandle::AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

namespace {

gboolean run_posted_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

// GLib calls this as the destroy notifier, after the task has run or when its source is dropped
// unrun, so the heap copy made in post is freed once.
void drop_posted_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

bool AppHandle::post(std::function<void()> task) const {
    // The lock covers both the check and the hand-over, so run_and_return cannot stop accepting
    // tasks between the two.
    std::lock_guard lock(core_->post_mutex);
    if (!core_->accepting_posts) return false;
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_posted_task, new std::function<void()>(std::move(task)),
                               drop_posted_task);
    return true;
}

void AppHandle::exit(int code) const {
    // The captured copy keeps the core alive until the task is done. The first request wins: after
    // exit(3), an exit(0) that is still accepted finds exit_requested set, and the code stays 3.
    auto core = core_;
    bool delivered = post([core, code] {
        if (core->exit_requested) return;
        core->exit_requested = true;
        core->exit_code = code;
        core->emit(run_event::ExitRequested{code});
        gtk_main_quit();
    });
    if (!delivered) {
        std::fflush(nullptr);
        std::exit(code);
    }
}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
    for (const auto& window : core_->windows) {
        // A record whose inner window is null does not count, even if its label matches.
        if (window->label == label && window->window) return Window(window);
    }
    return std::nullopt;
}

std::vector<Window> AppHandle::windows() const {
    std::vector<Window> out;
    for (const auto& window : core_->windows) {
        if (window->window) out.emplace_back(window);
    }
    return out;
}

const std::optional<Image>& AppHandle::default_window_icon() const { return core_->context.default_window_icon; }
const AppConfig& AppHandle::config() const { return core_->context.config; }
const PackageInfo& AppHandle::package_info() const { return core_->context.package_info; }

Result<std::filesystem::path> AppHandle::app_data_dir() const {
    std::filesystem::path base;
    // A variable set to an empty string counts as unset. With only HOME=/home/u and the identifier
    // demo the result is /home/u/.local/share/demo; the folder is not created here.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return err("unknown path: the data folder cannot be resolved (neither XDG_DATA_HOME nor HOME is set)");
    }
    return base / core_->context.config.identifier;
}

const platform::Services& AppHandle::services() const { return core_->services; }

Facility* AppHandle::facility(std::string_view name) const { return core_->find_facility(name); }

void* AppHandle::extension_slot(std::type_index type, std::shared_ptr<void> (*make)()) const {
    // Indexing adds an empty slot for a new type, and make fills it. The core keeps ownership, so
    // the pointer is good until run_and_return clears the extensions.
    auto& slot = core_->extensions[type];
    if (!slot) slot = make();
    return slot.get();
}

// ---- Builder ----------------------------------------------------------------

Builder::Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;
Builder::~Builder() = default;

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::facility(std::unique_ptr<Facility> facility) {
    // The new one goes to the end: with a and b present, adding another a gives b, a, which is
    // also their event order.
    std::erase_if(facilities_, [&](const auto& present) { return present->name() == facility->name(); });
    facilities_.push_back(std::move(facility));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

Builder& Builder::services(platform::Services services) {
    // Unset members leave earlier choices in place, so repeated calls add up.
    if (services.opener) services_.opener = std::move(services.opener);
    if (services.terminal) services_.terminal = std::move(services.terminal);
    if (services.notifier) services_.notifier = std::move(services.notifier);
    if (services.file_dialogs) services_.file_dialogs = std::move(services.file_dialogs);
    if (services.clipboard) services_.clipboard = std::move(services.clipboard);
    return *this;
}

std::vector<std::string> Builder::facility_names() const {
    std::vector<std::string> names;
    for (const auto& facility : facilities_) names.emplace_back(facility->name());
    return names;
}

Result<App> Builder::build(Context context) && {
    if (!context.runtime_authority) return err("the context has no runtime authority");
    if (!context.assets) return err("the context has no asset source");
    {
        // Its scope ends with this block, so the changed environment covers gtk_init_check and is
        // put back before the rest of build.
        const auto no_gl = platform::no_gl_driver_in_software();
        if (!gtk_init_check(nullptr, nullptr)) return err("failed to initialise GTK: cannot open the display");
    }

    auto core = std::make_shared<AppCore>();
    core->context = std::move(context);
    core->setup = std::move(setup_);
    core->facilities = std::move(facilities_);
    // The framework's own facilities answer the core commands.
    for (auto& facility : facilities::make_core()) core->facilities.push_back(std::move(facility));
    core->handler = std::move(handler_);
    core->services = std::move(services_);
    platform::complete_with_backend_services(core->services);
    return App(std::move(core));
}

// ---- App --------------------------------------------------------------------

namespace {

// Ends the process with status 101, as the code inside a posted task has no caller to hand a
// Result to.
[[noreturn]] void fail_setup(const std::string& message) {
    std::cerr << "Failed to setup app: " << message << std::endl;
    std::exit(101);
}

}  // namespace

int App::run_and_return(RunEventHandler on_event) {
    core_->on_event = std::move(on_event);
    AppHandle app = handle();

    core_->context.assets->prepare();
    detail::register_app_scheme(*core_);
    for (const auto& facility : core_->facilities) {
        if (auto setup = facility->setup(app); !setup) fail_setup(setup.error());
    }

    // First turn of the loop: windows, then the setup hook, then the ready event.
    app.post([this] {
        for (const auto& config : core_->context.config.windows) {
            if (!config.create) continue;
            auto window = detail::create_window(*core_, config);
            if (!window) fail_setup(window.error());
        }
        if (core_->setup) {
            if (auto result = core_->setup(*this); !result) fail_setup(result.error());
        }
        core_->emit(run_event::Ready{});
    });

    gtk_main();

    {
        // Takes the same mutex as post, so a task is either handed over before this or refused;
        // from then on exit ends the process directly.
        std::lock_guard lock(core_->post_mutex);
        core_->accepting_posts = false;
    }
    core_->emit(run_event::Exit{});
    // Once the last saves are done, a later start may take over at once.
    if (core_->instance) core_->instance->release();
    // Framework parts may hold the handle (tray icons do), so their state goes with the loop.
    core_->extensions.clear();
    return core_->exit_code;
}

void App::run(RunEventHandler on_event) {
    int code = run_and_return(std::move(on_event));
    std::fflush(nullptr);
    std::exit(code);
}

}  // namespace fw
