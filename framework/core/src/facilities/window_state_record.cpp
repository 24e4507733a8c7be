/*
 * Merges what a window shows now into what was kept of it, and converts the kept states to and
 * from JSON. Both directions walk the same property list, and an absent optional stands for a
 * property that was not saved. Bad input is dropped piece by piece instead of failing the whole
 * document.
 */
#include "window_state_record.hpp"

#include <limits>

namespace fw::facilities {
namespace {

using window_state::contains;
using window_state::StateFlags;

void read_member(const nlohmann::json& object, const char* name, std::optional<int>& into) {
    auto found = object.find(name);
    // A number with a fraction part, such as 100.0, is no integer and leaves `into` as it was.
    if (found == object.end() || !found->is_number_integer()) return;
    auto value = found->get<std::int64_t>();
    // With a 32-bit int, 3000000000 is above 2147483647 and is skipped, not narrowed to another
    // number.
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

// Every kept property under its name in the file.
template <class State, class Visit>
void for_each_property(State& state, Visit&& visit) {
    // These names are the file format: after a renaming, values saved under the old name are no
    // longer read.
    visit("x", state.x);
    visit("y", state.y);
    visit("width", state.width);
    visit("height", state.height);
    visit("maximized", state.maximized);
    visit("visible", state.visible);
    visit("decorations", state.decorations);
    visit("fullscreen", state.fullscreen);
}

}  // namespace

WindowState updated_state(WindowState previous, const WindowSnapshot& now, StateFlags flags) {
    // A window kept as 800 wide and now maximized at 1920 still has width 800 afterwards, with
    // maximized set to true.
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
    for (const auto& item : document.items()) {
        const nlohmann::json& object = item.value();
        if (!object.is_object()) continue;
        // The entry is created before its members are read, so "main": {} yields a state with
        // every property absent.
        for_each_property(states[item.key()], [&](const char* name, auto& value) { read_member(object, name, value); });
    }
    return states;
}

nlohmann::json window_states_to_json(const WindowStates& states) {
    auto document = nlohmann::json::object();
    for (const auto& [label, state] : states) {
        // Assigned before the members are written, so a state without any property is still stored
        // as {}.
        auto& object = document[label] = nlohmann::json::object();
        for_each_property(state, [&object](const char* name, const auto& value) { write_member(object, name, value); });
    }
    return document;
}

}  // namespace fw::facilities
