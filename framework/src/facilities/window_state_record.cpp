#include "window_state_record.hpp"

#include <limits>

namespace fw::facilities {
namespace {

using window_state::contains;
using window_state::StateFlags;

void read_member(const nlohmann::json& object, const char* name, std::optional<int>& into) {
    auto found = object.find(name);
    if (found == object.end() || !found->is_number_integer()) return;
    auto value = found->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return;
    into = static_cast<int>(value);
}

void read_member(const nlohmann::json& object, const char* name, std::optional<bool>& into) {
    auto found = object.find(name);
    if (found != object.end() && found->is_boolean()) into = found->get<bool>();
}

template <class T>
void write_member(nlohmann::json& object, const char* name, const std::optional<T>& value) {
    if (value) object[name] = *value;
}

}  // namespace

WindowState updated_state(WindowState previous, const WindowSnapshot& now, StateFlags flags) {
    const bool normal = !now.maximized && !now.fullscreen;
    if (contains(flags, StateFlags::size) && normal) {
        previous.width = now.width;
        previous.height = now.height;
    }
    if (contains(flags, StateFlags::position) && normal) {
        previous.x = now.x;
        previous.y = now.y;
    }
    if (contains(flags, StateFlags::maximized)) previous.maximized = now.maximized;
    if (contains(flags, StateFlags::visible)) previous.visible = now.visible;
    if (contains(flags, StateFlags::decorations)) previous.decorations = now.decorations;
    if (contains(flags, StateFlags::fullscreen)) previous.fullscreen = now.fullscreen;
    return previous;
}

WindowStates window_states_from_json(const nlohmann::json& document) {
    WindowStates states;
    if (!document.is_object()) return states;
    for (const auto& [label, object] : document.items()) {
        if (!object.is_object()) continue;
        WindowState& state = states[label];
        read_member(object, "x", state.x);
        read_member(object, "y", state.y);
        read_member(object, "width", state.width);
        read_member(object, "height", state.height);
        read_member(object, "maximized", state.maximized);
        read_member(object, "visible", state.visible);
        read_member(object, "decorations", state.decorations);
        read_member(object, "fullscreen", state.fullscreen);
    }
    return states;
}

nlohmann::json window_states_to_json(const WindowStates& states) {
    auto document = nlohmann::json::object();
    for (const auto& [label, state] : states) {
        auto& object = document[label] = nlohmann::json::object();
        write_member(object, "x", state.x);
        write_member(object, "y", state.y);
        write_member(object, "width", state.width);
        write_member(object, "height", state.height);
        write_member(object, "maximized", state.maximized);
        write_member(object, "visible", state.visible);
        write_member(object, "decorations", state.decorations);
        write_member(object, "fullscreen", state.fullscreen);
    }
    return document;
}

}  // namespace fw::facilities
