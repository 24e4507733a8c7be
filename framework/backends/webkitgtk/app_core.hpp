#pragma once
// Private state of the running application, shared by the runtime's parts.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "fw/app.hpp"
#include "fw/context.hpp"
#include "fw/facility.hpp"

namespace fw::detail {

struct WindowCore {
    std::string label;
    GtkWindow* window = nullptr;        // null once destroyed
    WebKitWebView* web_view = nullptr;  // owned by the window
    GdkWindowState state = GdkWindowState(0);
    std::weak_ptr<AppCore> app;
};

// The well-known bus name this process owns as the one instance of the program.
struct SingleInstance {
    GDBusConnection* bus = nullptr;
    guint registration = 0;
    std::string name;
    std::weak_ptr<AppCore> app;
    std::function<void(const AppHandle&)> on_activate;

    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();
    // Lets the name go, so that a later start can take it at once.
    void release();
};

struct AppCore : std::enable_shared_from_this<AppCore> {
    Context context;
    SetupHook setup;
    std::vector<std::unique_ptr<Facility>> facilities;
    CommandHandler handler;
    RunEventHandler on_event;
    platform::Services services;

    WebKitWebContext* web_context = nullptr;
    std::vector<std::shared_ptr<WindowCore>> windows;  // main thread only
    std::map<std::type_index, std::shared_ptr<void>> extensions;

    // Posting stays possible until the loop has ended.
    std::mutex post_mutex;
    bool accepting_posts = true;

    std::unique_ptr<SingleInstance> instance;

    std::atomic<int> exit_code{0};
    bool exit_requested = false;

    AppHandle handle() { return AppHandle(shared_from_this()); }
    Facility* find_facility(std::string_view name) const;

    // Delivers a run event to the facilities, then to the host's callback.
    void emit(RunEvent event);
};

// Creates a window with its web view from a window definition (main thread).
Result<std::shared_ptr<WindowCore>> create_window(AppCore& app, const WindowConfig& config);

// Whether an address lies in the application's own origin (the only local one).
bool is_app_address(const AppCore& app, std::string_view address);

// The page origin: registers the scheme that serves the assets.
void register_app_scheme(AppCore& app);

// The command channel of one web view: the bridge script and its message handler.
void attach_command_channel(AppCore& app, const std::shared_ptr<WindowCore>& window, WebKitUserContentManager* content);

// The address a window's page is loaded from.
std::string page_address(const AppCore& app, const PageAddress& address);

}  // namespace fw::detail
