/*
 * Remembers how windows were placed and shown, and puts that back when a window with the same
 * label is created again. setup reads the stored states into memory, window_created applies the
 * one that matches, and save takes a fresh snapshot of the windows and writes the whole set back.
 * Saving happens only when save_window_state is called, which finds the facility by its registered
 * name.
 */
#include <gtk/gtk.h>

#include "facilities/store_file.hpp"
#include "facilities/window_state_record.hpp"
#include "fw/window_state.hpp"

namespace fw::facilities {
namespace {

using window_state::contains;
using window_state::StateFlags;

// Moves a successful value into place and returns false on an error, leaving the target untouched.
// This lets snapshot_of chain its reads with || and stop at the first failure.
template <class T>
bool take(Result<T> result, T& into) {
    if (!result) return false;
    into = std::move(result).value();
    return true;
}

Result<WindowSnapshot> snapshot_of(const Window& window) {
    WindowSnapshot now;
    Window::Geometry geometry;
    if (!take(window.outer_geometry(), geometry) || !take(window.is_maximized(), now.maximized) ||
        !take(window.is_visible(), now.visible) || !take(window.is_decorated(), now.decorations) ||
        !take(window.is_fullscreen(), now.fullscreen)) {
        return err("cannot read the state of window " + window.label());
    }
    now.x = geometry.x;
    now.y = geometry.y;
    now.width = geometry.width;
    now.height = geometry.height;
    return now;
}

// A position is only restored where the window would still show on a monitor of today.
bool lies_on_a_monitor(int x, int y, int width, int height) {
    GdkDisplay* display = gdk_display_get_default();
    // With no display to ask, the stored position is accepted.
    if (!display) return true;
    // Sizes are raised to at least 1 because an empty rectangle intersects nothing. Any overlap is
    // enough: on a single 1920x1080 monitor at the origin, an 800 wide window at x = 1900, y = 0
    // passes with 20 visible columns, while one at x = 2000 is rejected.
    const GdkRectangle window{x, y, std::max(width, 1), std::max(height, 1)};
    for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
        GdkRectangle monitor;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &monitor);
        if (gdk_rectangle_intersect(&window, &monitor, nullptr)) return true;
    }
    return false;
}

// Requests that fail leave the window as its definition made it.
void restore(const Window& window, const WindowState& state, StateFlags flags) {
    if (contains(flags, StateFlags::decorations) && state.decorations) (void)window.set_decorations(*state.decorations);
    const bool has_size = state.width && state.height && *state.width > 0 && *state.height > 0;
    if (contains(flags, StateFlags::size) && has_size) (void)window.set_size(*state.width, *state.height);
    if (contains(flags, StateFlags::position) && state.x && state.y) {
        Window::Geometry geometry;
        if (!take(window.outer_geometry(), geometry)) geometry = {};
        if (lies_on_a_monitor(*state.x, *state.y, geometry.width, geometry.height)) {
            (void)window.set_position(*state.x, *state.y);
        }
    }
    if (contains(flags, StateFlags::maximized) && state.maximized) (void)window.set_maximized(*state.maximized);
    if (contains(flags, StateFlags::fullscreen) && state.fullscreen) (void)window.set_fullscreen(*state.fullscreen);
    if (contains(flags, StateFlags::visible) && state.visible) (void)(*state.visible ? window.show() : window.hide());
}

class WindowStateFacility final : public Facility {
public:
    explicit WindowStateFacility(window_state::Options options) : options_(std::move(options)) {}

    std::string_view name() const override { return "window-state"; }

    // A missing, unreadable or malformed file leaves every window as its definition makes it;
    // one that exists but cannot be read or parsed is never replaced.
    Result<void> setup(const AppHandle& app) override {
        if (auto file = state_file(app)) {
            auto read = read_json_document(*file);
            // Remembering the error instead of failing lets the application start, and save later
            // refuses to write because of it. A read that succeeds without a document leaves the
            // states empty and saving allowed.
            if (!read) unread_ = read.error();
            else if (read->has_value()) states_ = window_states_from_json(**read);
        }
        return {};
    }

    void window_created(const AppHandle&, const Window& window) override {
        auto found = states_.find(window.label());
        if (found != states_.end()) restore(window, found->second, options_.flags);
    }

    // The facility offers no commands to the page, so each one is rejected as unknown.
    void invoke(Invocation& call) override { call.reject(command_not_found_text(call.command())); }

    // Updates the entries of the current windows and keeps those of other labels, so a window not
    // open now does not lose its stored state. A failed snapshot ends the save before the file is
    // touched.
    Result<void> save(const AppHandle& app, StateFlags flags) {
        for (const Window& window : app.windows()) {
            auto now = snapshot_of(window);
            if (!now) return err(now.error());
            // A label seen for the first time starts from an empty entry, which the index operator
            // creates.
            states_[window.label()] = updated_state(states_[window.label()], *now, flags);
        }
        auto file = state_file(app);
        if (!file) return err(file.error());
        if (unread_) return err("cannot save the window state over a file that could not be read (" + *unread_ + ")");
        auto text = render_json_document(window_states_to_json(states_), 2);
        if (!text) return err(text.error());
        return replace_file_contents(*file, *text);
    }

private:
    Result<std::filesystem::path> state_file(const AppHandle& app) const {
        auto folder = app.app_data_dir();
        if (!folder) return err(folder.error());
        return *folder / options_.file_name;
    }

    window_state::Options options_;
    WindowStates states_;
    // Set only by setup, so once filled it blocks saving until the application starts again.
    std::optional<std::string> unread_;  // why the file could not be read at start
};

}  // namespace

std::unique_ptr<Facility> make_window_state(window_state::Options options) {
    return std::make_unique<WindowStateFacility>(std::move(options));
}

}  // namespace fw::facilities

namespace fw {

Result<void> save_window_state(const AppHandle& app, window_state::StateFlags flags) {
    // The name must equal the one that name() returns, or the lookup finds nothing.
    auto* facility = app.facility_as<facilities::WindowStateFacility>("window-state");
    if (!facility) return err("no window-state facility is registered");
    return facility->save(app, flags);
}

}  // namespace fw
