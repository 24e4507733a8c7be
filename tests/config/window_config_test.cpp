/*
 * Checks how a window definition is read from and written to JSON, both as an object with named
 * fields and as an array in declared field order. The main window from the application
 * configuration is the base for nearly all cases; the full window adds values for the optional
 * fields. The field name list ties the two forms together: positional() uses it to turn an object
 * into the matching array. The remaining tests cover fields left out, the kinds of page address
 * and the exact error texts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "config/app_configuration.hpp"

namespace {

using nlohmann::json;

// The configuration is built anew on each call, so a test can change its copy without affecting
// another one. An empty window list makes at() throw, which fails the test.
fw::WindowConfig main_window() { return tovrandel::config::app_configuration().windows.at(0); }

// Turns the object form into the array form. The order has to come from field_names(), because a
// JSON object of this type keeps its keys sorted by name and not as they were added. An absent
// optional field must still be in the object as null: at() throws on a missing key, and a skipped
// value would move all later ones.
json positional(const json& keyed) {
    json values = json::array();
    for (auto name : fw::WindowConfig::field_names()) values.push_back(keyed.at(std::string(name)));
    return values;
}

// A window with every optional field present, so each value type is read and written.
fw::WindowConfig full_window() {
    // Starting from the main window keeps the required fields valid, so only the others need a
    // value here.
    auto window = main_window();
    window.url = fw::Url::parse("https://example.org:8443/start?x=1").value();
    window.user_agent = "agent";
    // A fraction and, on the next line, a negative number show that positions are not cut down to
    // whole or unsigned values.
    window.x = 10.5;
    window.y = -4;
    window.min_width = 300;
    window.min_height = 200;
    window.max_width = 1900;
    window.max_height = 1200;
    window.prevent_overflow = fw::Size{12, 8};
    window.window_classname = "tov";
    window.theme = fw::Theme::dark;
    window.title_bar_style = fw::TitleBarStyle::overlay;
    window.traffic_light_position = fw::Position{3, 4};
    window.tabbing_identifier = "tabs";
    window.additional_browser_args = "--flag";
    window.window_effects = fw::WindowEffects{{"blur", "mica"}, "active", 6.0, fw::Color{1, 2, 3, 4}};
    window.parent = "owner";
    window.proxy_url = fw::Url::parse("http://127.0.0.1:3128").value();
    window.devtools = true;
    window.background_color = fw::Color{10, 20, 30, 255};
    window.background_throttling = fw::BackgroundThrottling::suspend;
    window.javascript_disabled = true;
    window.data_directory = std::filesystem::path("data/web");
    // The last byte is 255, the highest a byte can hold, so a reader that used signed bytes would
    // be noticed.
    window.data_store_identifier = std::array<std::uint8_t, 16>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
    window.scroll_bar_style = fw::ScrollBarStyle::fluent_overlay;
    window.activity_name = "act";
    window.created_by_activity_name = "creator";
    window.requested_by_scene_identifier = "scene";
    return window;
}

TEST(WindowConfig, FieldNamesInDeclaredOrder) {
    // The order is part of the format, because the array form has no names: swapping two entries
    // would silently swap their values. The length belongs to the array type, so adding a field
    // means changing 61 here and in the short array message further down.
    const std::array<std::string_view, 61> expected{"label",
                                                    "create",
                                                    "url",
                                                    "userAgent",
                                                    "dragDropEnabled",
                                                    "center",
                                                    "x",
                                                    "y",
                                                    "width",
                                                    "height",
                                                    "minWidth",
                                                    "minHeight",
                                                    "maxWidth",
                                                    "maxHeight",
                                                    "preventOverflow",
                                                    "resizable",
                                                    "maximizable",
                                                    "minimizable",
                                                    "closable",
                                                    "title",
                                                    "fullscreen",
                                                    "focus",
                                                    "focusable",
                                                    "transparent",
                                                    "maximized",
                                                    "visible",
                                                    "decorations",
                                                    "alwaysOnBottom",
                                                    "alwaysOnTop",
                                                    "visibleOnAllWorkspaces",
                                                    "contentProtected",
                                                    "skipTaskbar",
                                                    "windowClassname",
                                                    "theme",
                                                    "titleBarStyle",
                                                    "trafficLightPosition",
                                                    "hiddenTitle",
                                                    "acceptFirstMouse",
                                                    "tabbingIdentifier",
                                                    "additionalBrowserArgs",
                                                    "shadow",
                                                    "windowEffects",
                                                    "incognito",
                                                    "parent",
                                                    "proxyUrl",
                                                    "zoomHotkeysEnabled",
                                                    "browserExtensionsEnabled",
                                                    "useHttpsScheme",
                                                    "devtools",
                                                    "backgroundColor",
                                                    "backgroundThrottling",
                                                    "javascriptDisabled",
                                                    "allowLinkPreview",
                                                    "disableInputAccessoryView",
                                                    "dataDirectory",
                                                    "dataStoreIdentifier",
                                                    "scrollBarStyle",
                                                    "activityName",
                                                    "createdByActivityName",
                                                    "requestedBySceneIdentifier",
                                                    "generalAutofillEnabled"};
    EXPECT_EQ(fw::WindowConfig::field_names(), expected);
}

TEST(WindowConfig, MainWindowFieldsByNumberAndName) {
    // The same window is looked at in both forms, so each case can check that a field's name and
    // its number lead to the same value.
    const json keyed = main_window().to_json();
    const json values = positional(keyed);
    struct Case {
        std::size_t number;  // 1-based, as declared
        std::string_view name;
        json value;
    };
    const Case cases[] = {
        {1, "label", "main"},
        {2, "create", true},
        {3, "url", "index.html"},
        {9, "width", 820.0},
        {10, "height", 840.0},
        {20, "title", "Tovrandel"},
        {35, "titleBarStyle", "visible"},
        {52, "javascriptDisabled", false},
        {57, "scrollBarStyle", "default"},
        {61, "generalAutofillEnabled", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbers count from 1 and indexes from 0: "width" is number 9 and so stands at index 8 in
        // the name list and in the array.
        EXPECT_EQ(fw::WindowConfig::field_names()[c.number - 1], c.name);
        // JSON numbers are compared by value, so 820.0 would also match a field written as the
        // integer 820.
        EXPECT_EQ(keyed.at(std::string(c.name)), c.value);
        EXPECT_EQ(values.at(c.number - 1), c.value);
    }
}

TEST(WindowConfig, MainWindowMatchesItsDefinition) {
    // If the file cannot be opened, the parser gets no input and throws, so a missing fixture
    // fails the test and does not pass as an empty definition.
    std::ifstream fixture(TOVRANDEL_SOURCE_DIR "/tests/config/main_window.json");
    const json expected = json::parse(fixture);
    // Objects are compared by their keys and values, so the order of the fields in the fixture
    // file does not matter.
    EXPECT_EQ(main_window().to_json(), expected);
}

TEST(WindowConfig, RoundTripsByNameAndByPosition) {
    // The main window covers absent optional fields, written as null, and the full window covers
    // present ones.
    for (const auto& window : {main_window(), full_window()}) {
        const json keyed = window.to_json();
        auto by_name = fw::WindowConfig::from_json(keyed);
        ASSERT_TRUE(by_name) << by_name.error();
        EXPECT_EQ(*by_name, window);

        auto by_position = fw::WindowConfig::from_json(positional(keyed));
        ASSERT_TRUE(by_position) << by_position.error();
        EXPECT_EQ(*by_position, window);
        // Writing the window again must give the first object, which would also show a value that
        // changes form on the way through the array.
        EXPECT_EQ(by_position->to_json(), keyed);
    }
}

TEST(WindowConfig, AbsentOptionalsMayBeLeftOutOfAKeyedObject) {
    json keyed = main_window().to_json();
    // Erasing invalidates the iterator, so the loop goes on from the one erase() returns and only
    // steps forward itself when the entry is kept. What remains is the main window without its
    // null fields. Only the object form allows this; the array form needs a null to hold the
    // place.
    for (auto it = keyed.begin(); it != keyed.end();) it = it->is_null() ? keyed.erase(it) : std::next(it);
    auto window = fw::WindowConfig::from_json(keyed);
    ASSERT_TRUE(window) << window.error();
    EXPECT_EQ(*window, main_window());
}

TEST(WindowConfig, PageAddressKinds) {
    struct Case {
        std::string text;
        std::size_t kind;  // index in fw::PageAddress
    };
    // Text without a scheme is a page of the application (0), an http or https address is a web
    // address (1), and any other scheme in the table is kept as a third kind (2). The upper-case
    // row shows that the scheme is matched without regard to case.
    const Case cases[] = {
        {"index.html", 0},
        {"nested/page.html", 0},
        {"http://localhost:1420/", 1},
        {"HTTPS://Example.org", 1},
        {"app-scheme://local/index.html", 2},
        {"mailto:someone@example.org", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        json keyed = main_window().to_json();
        keyed["url"] = c.text;
        auto window = fw::WindowConfig::from_json(keyed);
        ASSERT_TRUE(window) << window.error();
        // Only the kind is checked here, by its position in the variant, so reordering the
        // alternatives of fw::PageAddress would break these numbers.
        EXPECT_EQ(window->url.index(), c.kind);
    }
}

TEST(WindowConfig, BadInputGivesAClearError) {
    const json keyed = main_window().to_json();
    // Returns a changed copy and leaves the valid object as it was, so each case has exactly one
    // thing wrong with it. A name that is not in the object yet is added, which is how the unknown
    // key case is made.
    auto with = [&](const std::string& name, json value) {
        json changed = keyed;
        changed[name] = std::move(value);
        return changed;
    };
    json missing = keyed;
    missing.erase("width");
    json short_array = positional(keyed);
    // Dropping the last entry leaves 60 of the 61 values, so it is the length that is wrong and
    // not the type of a value.
    short_array.erase(short_array.size() - 1);
    json wrong_in_array = positional(keyed);
    // Index 9 is the tenth field, "height", and the message must give that name although the array
    // itself holds none.
    wrong_in_array[9] = "tall";

    struct Case {
        std::string what;
        json input;
        std::string message;
    };
    // The messages are compared word for word. Each starts with "window definition" and then
    // narrows down to the field and, inside a list, to the entry counted from 0: in {1, 2, 3, 256}
    // the bad byte is value 3. A braced list of pairs that each begin with a text becomes a JSON
    // object, which is how the case with "z" gets a nested key; the plain number lists become
    // arrays.
    const Case cases[] = {
        {"missing required", missing, "window definition: missing field `width`"},
        {"unknown key", with("colour", "red"), "window definition: unknown field `colour`"},
        {"text for number", with("width", "wide"), "window definition: field `width`: expected a number, got string"},
        {"number for boolean", with("visible", 1),
         "window definition: field `visible`: expected a boolean, got number"},
        {"null for required", with("title", nullptr), "window definition: field `title`: expected text, got null"},
        {"unknown style", with("titleBarStyle", "fancy"),
         "window definition: field `titleBarStyle`: expected one of \"visible\" \"transparent\" \"overlay\", got "
         "\"fancy\""},
        {"byte out of range", with("backgroundColor", {1, 2, 3, 256}),
         "window definition: field `backgroundColor`: value 3: expected a byte (0 to 255), got 256"},
        {"colour too short", with("backgroundColor", {1, 2, 3}),
         "window definition: field `backgroundColor`: expected 4 values, got 3"},
        {"nested unknown key", with("trafficLightPosition", {{"x", 1}, {"y", 2}, {"z", 3}}),
         "window definition: field `trafficLightPosition`: unknown field `z`"},
        {"bad proxy address", with("proxyUrl", "proxy.local"),
         "window definition: field `proxyUrl`: \"proxy.local\" is not a web address (scheme://host/path)"},
        {"short array", short_array, "window definition: expected 61 values in field order, got 60"},
        {"wrong type in array", wrong_in_array, "window definition: field `height`: expected a number, got string"},
        {"neither object nor array", "main", "window definition: expected an object or an array, got string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = fw::WindowConfig::from_json(c.input);
        // The error may only be read when there is no value, so an input that is accepted by
        // mistake has to end the test here.
        ASSERT_FALSE(window);
        EXPECT_EQ(window.error(), c.message);
    }
}

}  // namespace
