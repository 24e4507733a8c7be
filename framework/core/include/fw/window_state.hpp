#pragma once
// The window-state facility: keeps the size, position and modes of the windows in a file
// of the application data folder and gives each window its state back when it is created.

#include <cstdint>
#include <memory>
#include <string>

#include "fw/facility.hpp"

namespace fw::window_state {

// Which properties of a window are saved and restored.
enum class StateFlags : std::uint32_t {
    none = 0,
    size = 1u << 0,
    position = 1u << 1,
    maximized = 1u << 2,
    visible = 1u << 3,
    decorations = 1u << 4,
    fullscreen = 1u << 5,
    all = (1u << 6) - 1,
};

constexpr StateFlags operator|(StateFlags a, StateFlags b) {
    return static_cast<StateFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr StateFlags operator&(StateFlags a, StateFlags b) {
    return static_cast<StateFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool contains(StateFlags set, StateFlags flag) { return (set & flag) == flag; }

struct Options {
    StateFlags flags = StateFlags::all;            // what is restored when a window is created
    std::string file_name = ".window-state.json";  // in the application data folder
};

}  // namespace fw::window_state

namespace fw {

namespace facilities {
std::unique_ptr<Facility> make_window_state(window_state::Options options = {});
}

// Saves the given properties of every window through the window-state facility
// registered in `app`, and writes the state file. Main thread only.
Result<void> save_window_state(const AppHandle& app, window_state::StateFlags flags);

}  // namespace fw
