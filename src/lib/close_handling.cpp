#include "lib/close_handling.hpp"

#include <variant>

namespace tovrandel {

void handle_run_event(const fw::AppHandle& app, fw::RunEvent& event) {
    auto* window_event = std::get_if<fw::run_event::WindowEvent>(&event);
    if (!window_event) return;
    auto* close = std::get_if<fw::run_event::CloseRequested>(&window_event->kind);
    if (!close || window_event->label != "main") return;

    close->prevent_close();
    // Saved before hiding, so the state records the window as the user left it, visible.
    // WINDOW-STATE CALL SITE: (void)fw::save_window_state(app, fw::window_state::StateFlags::all);
    // from "fw/window_state.hpp", once the window-state facility is in main.
    if (auto window = app.get_window("main")) (void)window->hide();
}

}  // namespace tovrandel
