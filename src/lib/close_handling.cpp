#include "lib/close_handling.hpp"

#include <variant>

#include "fw/window_state.hpp"

namespace tovrandel {

void handle_run_event(const fw::AppHandle& app, fw::RunEvent& event) {
    auto* window_event = std::get_if<fw::run_event::WindowEvent>(&event);
    if (!window_event) return;
    auto* close = std::get_if<fw::run_event::CloseRequested>(&window_event->kind);
    if (!close || window_event->label != "main") return;

    close->prevent_close();
    // Saved before hiding, so the state records the window as the user left it, visible.
    (void)fw::save_window_state(app, fw::window_state::StateFlags::all);
    if (auto window = app.get_window("main")) (void)window->hide();
}

}  // namespace tovrandel
