#pragma once
// The saved state of windows, keyed by label, and its JSON form.

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fw/window_state.hpp"

namespace fw::facilities {

// What a window shows at the moment of a save.
struct WindowSnapshot {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool visible = false;
    bool decorations = false;
    bool fullscreen = false;
};

// What is kept of a window; a property never saved stays absent and is not restored.
struct WindowState {
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<bool> maximized;
    std::optional<bool> visible;
    std::optional<bool> decorations;
    std::optional<bool> fullscreen;

    bool operator==(const WindowState&) const = default;
};

using WindowStates = std::map<std::string, WindowState>;

// `previous` with the flagged properties taken from `now`. A maximized or full-screen
// window keeps its previous size and position, so that it comes back to them when
// it leaves that mode.
WindowState updated_state(WindowState previous, const WindowSnapshot& now, window_state::StateFlags flags);

// Members of the wrong type and entries that are no objects are skipped.
WindowStates window_states_from_json(const nlohmann::json& document);
nlohmann::json window_states_to_json(const WindowStates& states);

}  // namespace fw::facilities
