/*
 * Tests the pure functions behind saved window states, with no real window. updated_state merges a
 * snapshot into the previous state according to flags, and two converters carry the states to JSON
 * and back.
 */
#include "window_state_record.hpp"

#include <gtest/gtest.h>

namespace fw::facilities {
namespace {

using nlohmann::json;
using window_state::StateFlags;

const WindowSnapshot normal_window{10, 20, 800, 600, false, true, true, false};

TEST(WindowStateRecord, TakesTheFlaggedPropertiesOnly) {
    WindowState all = updated_state({}, normal_window, StateFlags::all);
    EXPECT_EQ(all, (WindowState{10, 20, 800, 600, false, true, true, false}));

    // Each field differs from the snapshot or is left unflagged, so the result shows that 800, 600
    // and visible came from the snapshot and the rest from previous.
    WindowState previous{1, 2, 3, 4, true, false, false, true};
    WindowState sized = updated_state(previous, normal_window, StateFlags::size | StateFlags::visible);
    EXPECT_EQ(sized, (WindowState{1, 2, 800, 600, true, true, false, true}));
}

TEST(WindowStateRecord, AMaximizedOrFullScreenWindowKeepsItsNormalGeometry) {
    const WindowState before = updated_state({}, normal_window, StateFlags::all);
    // Each round sets exactly one of maximized and fullscreen. The size 1280 by 1024 must not
    // replace 800 by 600, or restoring would have no normal size to return to.
    for (bool fullscreen : {false, true}) {
        WindowSnapshot big{0, 0, 1280, 1024, !fullscreen, true, true, fullscreen};
        WindowState after = updated_state(before, big, StateFlags::all);
        EXPECT_EQ(after.width, 800);
        EXPECT_EQ(after.x, 10);
        EXPECT_EQ(after.maximized, !fullscreen);
        EXPECT_EQ(after.fullscreen, fullscreen);
    }
}

TEST(WindowStateRecord, JsonFormRoundTripsAndSkipsWhatItCannotUse) {
    WindowState other;
    other.width = 300;
    other.height = 200;
    WindowStates states{{"main", updated_state({}, normal_window, StateFlags::all)}, {"other", other}};
    json written = window_states_to_json(states);
    EXPECT_EQ(written["other"], json::parse(R"({"width": 300, "height": 200})"));
    EXPECT_EQ(window_states_from_json(written), states);

    // Text, a fraction, an oversized integer and a number in place of a boolean are each skipped
    // on their own, so height and maximized survive. An entry that is no object is dropped whole.
    json odd = json::parse(R"({
      "main": {"x": "10", "y": 1.5, "width": 99999999999, "height": 480, "visible": 1, "maximized": true},
      "broken": [1, 2]
    })");
    WindowStates read = window_states_from_json(odd);
    ASSERT_EQ(read.size(), 1u);
    WindowState expected;
    expected.height = 480;
    expected.maximized = true;
    EXPECT_EQ(read["main"], expected);
    EXPECT_TRUE(window_states_from_json(json::array()).empty());
}

}  // namespace
}  // namespace fw::facilities
