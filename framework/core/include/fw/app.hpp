#pragma once
// The application runtime: builder, running application, handle, windows and run events.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "fw/result.hpp"
#include "fw/services.hpp"

namespace fw {

struct Context;
struct AppConfig;
struct PackageInfo;
struct Image;
class Facility;
class Invocation;
class App;

namespace detail {
struct AppCore;
struct WindowCore;
}  // namespace detail

// A web-view window. A cheap handle; every request is made on the main thread
// and fails once the window is gone.
class Window {
public:
    explicit Window(std::shared_ptr<detail::WindowCore> core);

    const std::string& label() const;

    Result<void> show() const;
    Result<void> hide() const;
    Result<void> set_focus() const;
    Result<void> close() const;  // a close request, as the title-bar button makes

    Result<std::string> title() const;
    Result<bool> is_visible() const;
    Result<bool> is_maximized() const;
    Result<bool> is_fullscreen() const;
    Result<bool> is_decorated() const;

    struct Geometry {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    Result<Geometry> outer_geometry() const;  // position and size of the frame
    Result<void> set_position(int x, int y) const;
    Result<void> set_size(int width, int height) const;
    Result<void> set_maximized(bool maximized) const;
    Result<void> set_fullscreen(bool fullscreen) const;
    Result<void> set_decorations(bool decorations) const;

    // Runs script in the page; `done` gets the JSON text of the value or an error.
    void evaluate_script(std::string script, std::function<void(Result<std::string>)> done) const;

    // The toolkit's own window and web view, for the backend's services and its own header
    // (fw/webkitgtk.hpp); null once the window is gone.
    platform::NativeWindow native_window() const;
    void* native_web_view() const;

private:
    std::shared_ptr<detail::WindowCore> core_;
};

// Run events, delivered on the main thread to the run-event callback and to the facilities.
namespace run_event {

struct Ready {};

class CloseRequested {
public:
    explicit CloseRequested(std::shared_ptr<bool> prevented) : prevented_(std::move(prevented)) {}
    void prevent_close() const { *prevented_ = true; }
    bool is_prevented() const { return *prevented_; }

private:
    std::shared_ptr<bool> prevented_;
};

struct FileDrop {
    std::vector<std::filesystem::path> paths;
};

struct Destroyed {};

struct WindowEvent {
    std::string label;
    std::variant<CloseRequested, FileDrop, Destroyed> kind;
};

struct ExitRequested {
    int code = 0;
};

struct Exit {};

}  // namespace run_event

using RunEvent = std::variant<run_event::Ready, run_event::WindowEvent, run_event::ExitRequested, run_event::Exit>;

// Cheap to copy and usable from any thread for `post`, `exit`, `app_data_dir`,
// `default_window_icon` and `config`; everything else belongs to the main thread.
class AppHandle {
public:
    explicit AppHandle(std::shared_ptr<detail::AppCore> core);

    // Runs `task` on the main thread; false (and the task dropped) once the event loop is gone.
    bool post(std::function<void()> task) const;

    // Ends the event loop with `code`; the process then exits with it.
    void exit(int code) const;

    std::optional<Window> get_window(std::string_view label) const;
    std::vector<Window> windows() const;

    const std::optional<Image>& default_window_icon() const;
    const AppConfig& config() const;
    const PackageInfo& package_info() const;

    // The per-user data folder of this application, or an error when it cannot be resolved.
    Result<std::filesystem::path> app_data_dir() const;

    // The operating-system services of this application.
    const platform::Services& services() const;

    Facility* facility(std::string_view name) const;
    template <class T>
    T* facility_as(std::string_view name) const {
        return dynamic_cast<T*>(facility(name));
    }

    // Per-application state of a framework part (the tray's registry, say), made on first use.
    // Main thread only.
    template <class T>
    T& extension() const {
        return *static_cast<T*>(extension_slot(typeid(T), [] { return std::shared_ptr<void>(std::make_shared<T>()); }));
    }

    bool operator==(const AppHandle& other) const { return core_ == other.core_; }

private:
    void* extension_slot(std::type_index type, std::shared_ptr<void> (*make)()) const;
    std::shared_ptr<detail::AppCore> core_;
    friend class App;
};

using SetupHook = std::function<Result<void>(App&)>;
using CommandHandler = std::function<bool(Invocation&)>;
using RunEventHandler = std::function<void(const AppHandle&, RunEvent&)>;

class Builder {
public:
    Builder();
    Builder(Builder&&) noexcept;
    Builder& operator=(Builder&&) noexcept;
    ~Builder();

    Builder& setup(SetupHook hook);
    // A facility registered under a name already present replaces the earlier one,
    // which leaves the list; the new one goes to the end.
    Builder& facility(std::unique_ptr<Facility> facility);
    Builder& invoke_handler(CommandHandler handler);
    // The services the application brings (recording doubles in tests); the backend supplies
    // every one left empty.
    Builder& services(platform::Services services);

    std::vector<std::string> facility_names() const;

    // Creates the runtime from the context; windows are created when the loop first runs.
    Result<App> build(Context context) &&;

private:
    SetupHook setup_;
    std::vector<std::unique_ptr<Facility>> facilities_;
    CommandHandler handler_;
    platform::Services services_;
};

// What a start of the program is within the user's session.
enum class InstanceRole {
    first,   // runs: it owns the name, or there is no session bus to share
    second,  // the running instance has been asked to activate; this one should leave
};

class App {
public:
    AppHandle handle() const { return AppHandle(core_); }

    // Makes this process the one instance of the program on the session bus under `bus_name`
    // (a well-known name), before `run`. A later start finds the name owned, asks the owner to
    // activate (the owner runs `on_activate` on its main thread) and gets `second`; while the
    // owner is quitting it waits for the name. Without a session bus it is `first`. Fails when
    // the owner neither answers nor goes away.
    Result<InstanceRole> claim_single_instance(const std::string& bus_name,
                                               std::function<void(const AppHandle&)> on_activate);

    // Takes over the calling thread as the main thread; ends the process with the exit code.
    [[noreturn]] void run(RunEventHandler on_event);

    // Like run, but returns the exit code instead of ending the process (for tests and tools).
    int run_and_return(RunEventHandler on_event);

private:
    explicit App(std::shared_ptr<detail::AppCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::AppCore> core_;
    friend class Builder;
};

}  // namespace fw
