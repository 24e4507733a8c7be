// The tray icon as a desktop's tray host sees it on the session bus.
#include "status_notifier_item.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "sni_peer.hpp"

namespace {

using fw::Menu;
using fw::MenuItem;
using fw::MenuSeparator;
using fw::platform::StatusNotifierItem;
using tray_test::FakeWatcher;
using tray_test::serve_while;
using tray_test::SniPeer;

// What the item's two callbacks have delivered, in order of arrival. The callbacks write here
// without a lock, so the tests read it only after `serve_while` has returned.
struct Recorded {
    std::vector<std::string> picks;
    std::vector<fw::TrayIconEvent> icon_events;
};

// Both callbacks hold `recorded` by reference, so it must outlive the item; the tests declare it
// first, which destroys it last. The check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
std::unique_ptr<StatusNotifierItem> make_item(Recorded& recorded, Menu menu,
                                              std::vector<fw::platform::IconPixmap> icons = {}) {
    auto item = StatusNotifierItem::create(
        "main_tray", std::move(icons), std::move(menu),
        {[&](const std::string& id) { recorded.picks.push_back(id); },
         [&](const fw::TrayIconEvent& event) { recorded.icon_events.push_back(event); }});
    EXPECT_TRUE(item.ok()) << (item.ok() ? "" : item.error());
    return std::move(item.value());
}

// The tests address these entries by position: 0 show, 1 separator, 2 link, 3 disabled, 4 quit.
// The link's id and label differ, so a test can tell which of the two a click delivers.
Menu sample_menu() {
    return Menu{{MenuItem{"show", "Show"}, MenuSeparator{}, MenuItem{"link:/a_b", "my_docs"},
                 MenuItem{"off", "Disabled", false}, MenuItem{"quit", "Quit", true, "Ctrl+Shift+Q"}}};
}

TEST(StatusNotifierItem, RegistersWithAWatcherThatAppearsLaterAndShowsItsProperties) {
    Recorded recorded;
    // Two pixels, opaque red and half-transparent blue, as RGBA; a larger size given first.
    auto item = make_item(recorded, sample_menu(),
                          {fw::platform::argb_pixmap(2, 2, std::vector<std::uint8_t>(16, 7)),
                           fw::platform::argb_pixmap(2, 1, {255, 0, 0, 255, 0, 0, 255, 128})});
    // Made only after the item, so the item finds no watcher of ours at creation and has to
    // register once this one takes the name.
    FakeWatcher watcher;
    std::string registered;
    // The wait blocks, so it runs on the client thread while this thread serves the main context
    // on which the watcher answers the registration.
    serve_while([&] { registered = watcher.wait_for_item(); });

    EXPECT_EQ(registered, item->bus_name());
    // The trailing number is left open, since earlier tests in the same process may have created
    // items too.
    EXPECT_TRUE(std::regex_match(registered,
                                 std::regex("org\\.kde\\.StatusNotifierItem-" + std::to_string(getpid()) + "-[0-9]+")));

    // An ASSERT that fails in here leaves only the lambda; `serve_while` then returns and the test
    // goes on after it.
    serve_while([&] {
        SniPeer peer(registered);
        GVariant* is_menu = peer.item_property("ItemIsMenu");
        ASSERT_NE(is_menu, nullptr);
        EXPECT_FALSE(g_variant_get_boolean(is_menu));
        g_variant_unref(is_menu);

        GVariant* menu = peer.item_property("Menu");
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(g_variant_get_string(menu, nullptr), "/MenuBar");
        g_variant_unref(menu);

        GVariant* pixmaps = peer.item_property("IconPixmap");
        ASSERT_NE(pixmaps, nullptr);
        // The icons were given as 2x2, then 2x1. Both are 2 wide, so the order expected here is
        // decided by the height.
        ASSERT_EQ(g_variant_n_children(pixmaps), 2u);  // smallest first
        std::int32_t width = 0;
        std::int32_t height = 0;
        GVariant* bytes = nullptr;
        // The "@ay" part hands out a new reference to the byte array. `data` points into that
        // array, so the bytes are copied into a vector before `bytes` is released.
        g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
        gsize size = 0;
        const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 1);
        // Alpha moves from last to first in each pixel: red 255,0,0,255 becomes 255,255,0,0, and
        // blue 0,0,255,128 becomes 128,0,0,255.
        EXPECT_EQ(std::vector<std::uint8_t>(data, data + size),
                  (std::vector<std::uint8_t>{255, 255, 0, 0, 128, 0, 0, 255}));
        std::int32_t second_width = 0;
        // Null pointers skip the height and the bytes, so this call leaves no reference to
        // release.
        g_variant_get_child(pixmaps, 1, "(ii@ay)", &second_width, nullptr, nullptr);
        EXPECT_EQ(second_width, 2);
        g_variant_unref(bytes);
        g_variant_unref(pixmaps);

        GVariant* version = peer.menu_property("Version");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(g_variant_get_uint32(version), 3u);
        g_variant_unref(version);
        GVariant* theme_path = peer.menu_property("IconThemePath");
        ASSERT_NE(theme_path, nullptr);
        EXPECT_EQ(g_variant_n_children(theme_path), 0u);
        g_variant_unref(theme_path);
        // For these two only the presence of an answer matters; their values are left open.
        for (const char* name : {"TextDirection", "Status"}) {
            GVariant* value = peer.menu_property(name);
            EXPECT_NE(value, nullptr) << name;
            if (value) g_variant_unref(value);
        }
    });
}

TEST(StatusNotifierItem, RegistersAgainWhenTheWatcherComesBack) {
    Recorded recorded;
    // Held by pointer so that it can be destroyed in the middle of the test, while the item lives
    // on.
    auto first = std::make_unique<FakeWatcher>();
    auto item = make_item(recorded, sample_menu());
    serve_while([&] { EXPECT_EQ(first->wait_for_item(), item->bus_name()); });
    // The first watcher has to give up the bus name before the second is made. The second starts
    // with an empty list of its own, so a name found there can only come from a new registration.
    first.reset();
    FakeWatcher second;
    serve_while([&] { EXPECT_EQ(second.wait_for_item(), item->bus_name()); });
}

TEST(StatusNotifierItem, MenuLayoutKeepsOrderLabelsAndItemKinds) {
    Recorded recorded;
    FakeWatcher watcher;
    auto item = make_item(recorded, sample_menu());
    serve_while([&] {
        SniPeer peer(item->bus_name());
        auto entries = peer.layout();
        // An ASSERT, because the lines below index up to entry 4.
        ASSERT_EQ(entries.size(), 5u);
        EXPECT_EQ(entries[0].label, "Show");
        EXPECT_EQ(entries[1].type, "separator");
        // In a dbusmenu label a single underscore marks the access key and a doubled one shows as
        // a plain underscore, so "my_docs" has to be sent as "my__docs".
        EXPECT_EQ(entries[2].label, "my__docs");  // an underscore is no mnemonic mark
        EXPECT_FALSE(entries[3].enabled);
        EXPECT_TRUE(entries[4].enabled);
        // The outer list holds key combinations and the inner one the keys of a combination:
        // "Ctrl+Shift+Q" is one combination of three keys, with Ctrl spelled "Control".
        EXPECT_EQ(entries[4].shortcut, (std::vector<std::vector<std::string>>{{"Control", "Shift", "Q"}}));
        EXPECT_TRUE(entries[0].shortcut.empty());
    });
}

TEST(StatusNotifierItem, ClicksDeliverTheItemIdOnlyForEnabledItemsOfTheCurrentLayout) {
    Recorded recorded;
    FakeWatcher watcher;
    auto item = make_item(recorded, sample_menu());
    // Kept outside the lambda because the second half of the test needs an id from the menu that
    // has been replaced by then.
    std::vector<tray_test::LayoutEntry> before;
    serve_while([&] {
        SniPeer peer(item->bus_name());
        before = peer.layout();
        // The click looks for the label as it is sent, with the doubled underscore, while the
        // callback receives the id "link:/a_b".
        EXPECT_TRUE(peer.click("my__docs"));
        // True says only that the label was found and the event sent. That a disabled item
        // delivers nothing shows in the picks below.
        EXPECT_TRUE(peer.click("Disabled"));
        // An event other than a click is answered normally but must not count as a pick, even on
        // the enabled "Show".
        GVariant* hovered = peer.event(before[0].id, "hovered", nullptr);
        ASSERT_NE(hovered, nullptr);
        g_variant_unref(hovered);
        EXPECT_TRUE(peer.click("Quit"));
    });
    EXPECT_EQ(recorded.picks, (std::vector<std::string>{"link:/a_b", "quit"}));

    recorded.picks.clear();
    item->set_menu(Menu{{MenuItem{"other", "Other"}}});
    serve_while([&] {
        SniPeer peer(item->bus_name());
        GError* error = nullptr;
        // The id must not have passed to an item of the new menu: if "Other" had taken it over,
        // this late click would pick "Other".
        GVariant* stale = peer.event(before[0].id, "clicked", &error);  // an item of the replaced menu
        EXPECT_EQ(stale, nullptr);
        if (error) g_error_free(error);
        EXPECT_TRUE(peer.click("Other"));
    });
    EXPECT_EQ(recorded.picks, (std::vector<std::string>{"other"}));
}

// Clients of version 3 and later send only the grouped calls.
TEST(StatusNotifierItem, EventGroupDeliversClicksInOrderAndListsUnknownIds) {
    Recorded recorded;
    FakeWatcher watcher;
    auto item = make_item(recorded, sample_menu());
    serve_while([&] {
        SniPeer peer(item->bus_name());
        auto entries = peer.layout();
        // Sends one EventGroup call; each event is an id, a name, a data value and a timestamp.
        // The builder is given the full array type up front, so an empty list of events still
        // makes a valid array.
        auto group = [&](std::vector<std::pair<std::int32_t, const char*>> events, GError** error) {
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE("a(isvu)"));
            for (auto [id, name] : events) {
                g_variant_builder_add(&builder, "(isvu)", id, name, g_variant_new_int32(0), 0u);
            }
            return peer.call("/MenuBar", "com.canonical.dbusmenu", "EventGroup",
                             g_variant_new("(@a(isvu))", g_variant_builder_end(&builder)), error);
        };
        // Mixes good and bad events in one call: the unknown 9999 must be reported without
        // stopping the events after it, and id 0, the root of the menu, counts as known.
        GVariant* reply = group({{entries[2].id, "clicked"},
                                 {9999, "clicked"},
                                 {0, "opened"},
                                 {entries[3].id, "clicked"},  // disabled
                                 {entries[0].id, "hovered"},
                                 {entries[4].id, "clicked"},
                                 {entries[2].id, "clicked"}},
                                nullptr);
        ASSERT_NE(reply, nullptr);
        GVariant* errors = g_variant_get_child_value(reply, 0);
        gsize count = 0;
        // The 4 is the size of one int32 element. `ids` points into `errors`, which is therefore
        // released only after the comparison.
        const auto* ids = static_cast<const std::int32_t*>(g_variant_get_fixed_array(errors, &count, 4));
        EXPECT_EQ(std::vector<std::int32_t>(ids, ids + count), (std::vector<std::int32_t>{9999}));
        g_variant_unref(errors);
        g_variant_unref(reply);

        GError* error = nullptr;
        EXPECT_EQ(group({{9999, "clicked"}, {-4, "clicked"}}, &error), nullptr);  // none known: an error
        ASSERT_NE(error, nullptr);
        g_clear_error(&error);
        // An empty group has no unknown id to complain of, so it gets a reply, unlike the group
        // above in which every id is unknown.
        reply = group({}, nullptr);
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
        // One more round trip, in the role of `settle` in `click`: the handlers of the grouped
        // clicks have run before the loop stops being served.
        peer.revision();
    });
    // Of the seven events three are picks: entry 2, entry 4 and entry 2 again. A repeated click is
    // delivered twice, not merged.
    EXPECT_EQ(recorded.picks, (std::vector<std::string>{"link:/a_b", "quit", "link:/a_b"}));
}

TEST(StatusNotifierItem, AboutToShowAndGetPropertyAnswerForKnownIdsAndFailForOthers) {
    Recorded recorded;
    FakeWatcher watcher;
    auto item = make_item(recorded, sample_menu());
    serve_while([&] {
        SniPeer peer(item->bus_name());
        auto entries = peer.layout();
        // Copies the ids out and releases the array, so it takes over the reference that
        // `g_variant_get_child_value` returns.
        auto ints = [](GVariant* array) {
            gsize count = 0;
            const auto* ids = static_cast<const std::int32_t*>(g_variant_get_fixed_array(array, &count, 4));
            std::vector<std::int32_t> values(ids, ids + count);
            g_variant_unref(array);
            return values;
        };
        // `g_variant_new_fixed_array` copies the elements, so the variant does not depend on the
        // local `ids`.
        auto show_group = [&](std::vector<std::int32_t> ids, GError** error) {
            GVariant* array = g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids.data(), ids.size(), 4);
            return peer.call("/MenuBar", "com.canonical.dbusmenu", "AboutToShowGroup", g_variant_new("(@ai)", array),
                             error);
        };
        GVariant* reply = show_group({0, entries[1].id, 9999}, nullptr);
        ASSERT_NE(reply, nullptr);
        // The first array of the reply lists menus that need an update, the second the ids that
        // are not known. A separator's id is known, so only 9999 shows up.
        EXPECT_TRUE(ints(g_variant_get_child_value(reply, 0)).empty());
        EXPECT_EQ(ints(g_variant_get_child_value(reply, 1)), (std::vector<std::int32_t>{9999}));
        g_variant_unref(reply);

        GError* error = nullptr;
        EXPECT_EQ(show_group({9999}, &error), nullptr);
        // GLib expects an error pointer to be null when it is passed in, so it is cleared before
        // each reuse.
        g_clear_error(&error);

        reply = peer.call("/MenuBar", "com.canonical.dbusmenu", "AboutToShow", g_variant_new("(i)", 0), nullptr);
        ASSERT_NE(reply, nullptr);
        // Starts as TRUE so that the check passes only if the reply really wrote FALSE.
        gboolean need_update = TRUE;
        g_variant_get(reply, "(b)", &need_update);
        EXPECT_FALSE(need_update);
        g_variant_unref(reply);
        EXPECT_EQ(peer.call("/MenuBar", "com.canonical.dbusmenu", "AboutToShow", g_variant_new("(i)", 9999), &error),
                  nullptr);
        g_clear_error(&error);

        struct Case {
            std::int32_t id;
            const char* name;
            const char* text;  // null: an error
        };
        // The fourth case has a known id but no such property: a plain item carries no "type", and
        // that fails just as the unknown id 9999 does.
        const Case cases[] = {{entries[2].id, "label", "my__docs"},
                              {entries[1].id, "type", "separator"},
                              {0, "children-display", "submenu"},
                              {entries[2].id, "type", nullptr},
                              {9999, "label", nullptr}};
        for (const auto& c : cases) {
            reply = peer.call("/MenuBar", "com.canonical.dbusmenu", "GetProperty", g_variant_new("(is)", c.id, c.name),
                              &error);
            if (!c.text) {
                EXPECT_EQ(reply, nullptr) << c.name;
                g_clear_error(&error);
                continue;
            }
            ASSERT_NE(reply, nullptr) << c.name;
            GVariant* value = nullptr;
            g_variant_get(reply, "(v)", &value);
            EXPECT_STREQ(g_variant_get_string(value, nullptr), c.text);
            g_variant_unref(value);
            g_variant_unref(reply);
        }
    });
    // Asking about menus and properties must not count as a click.
    EXPECT_TRUE(recorded.picks.empty());
}

TEST(StatusNotifierItem, EveryMenuReplacementAnnouncesANewRevision) {
    Recorded recorded;
    FakeWatcher watcher;
    auto item = make_item(recorded, sample_menu());
    std::uint32_t first = 0;
    // Exists before the menus are replaced, and across both `serve_while` calls, so it can count
    // the updates from the start.
    auto peer = std::make_unique<SniPeer>(item->bus_name());
    serve_while([&] { first = peer->revision(); });
    // Two replacements with no main loop in between: each must still raise the revision and send
    // its own signal. If `first` is 1, the revision read below is 3.
    item->set_menu(Menu{{MenuItem{"a", "A"}}});
    item->set_menu(Menu{{MenuItem{"b", "B"}, MenuSeparator{}, MenuSeparator{}}});
    serve_while([&] {
        EXPECT_TRUE(peer->wait_layout_updates(2));
        EXPECT_EQ(peer->revision(), first + 2);
        // Neighbouring separators are kept as given, neither merged nor dropped at the end of the
        // menu.
        EXPECT_EQ(peer->labels(), (std::vector<std::string>{"B", "---", "---"}));
    });
    serve_while([&] { peer.reset(); });
}

TEST(StatusNotifierItem, HostActivationIsALeftReleaseAndTheContextMenuARightRelease) {
    Recorded recorded;
    FakeWatcher watcher;
    auto item = make_item(recorded, sample_menu());
    serve_while([&] {
        SniPeer peer(item->bus_name());
        // Each call has its own coordinates, so the events can be matched to the calls by position
        // as well as by button.
        peer.call_item("Activate", 5, 7);
        peer.call_item("ContextMenu", 1, 2);
        peer.call_item("SecondaryActivate", 3, 4);
    });
    // Three calls give exactly three events, so no press comes ahead of a release. The loop below
    // relies on this size.
    ASSERT_EQ(recorded.icon_events.size(), 3u);
    struct Expected {
        fw::MouseButton button;
        int x;
        int y;
    };
    const Expected expected[] = {
        {fw::MouseButton::left, 5, 7}, {fw::MouseButton::right, 1, 2}, {fw::MouseButton::right, 3, 4}};
    for (std::size_t i = 0; i < 3; ++i) {
        // `get_if` gives null when the event is of another kind, which is checked before `click`
        // is read.
        const auto* click = std::get_if<fw::tray_event::Click>(&recorded.icon_events[i]);
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click->button, expected[i].button);
        EXPECT_EQ(click->state, fw::MouseButtonState::up);
        EXPECT_EQ(click->x, expected[i].x);
        EXPECT_EQ(click->y, expected[i].y);
    }
}

TEST(ShortcutKeys, SplitsModifiersAndKey) {
    using fw::platform::shortcut_keys;
    EXPECT_EQ(shortcut_keys("Q"), (std::vector<std::string>{"Q"}));
    // Modifier names are mapped whatever their case, "alt" to "Alt" and "CmdOrCtrl" to "Control",
    // while the last part is the key and stays as written.
    EXPECT_EQ(shortcut_keys("CmdOrCtrl+alt+F4"), (std::vector<std::string>{"Control", "Alt", "F4"}));
    EXPECT_EQ(shortcut_keys("Super+Space"), (std::vector<std::string>{"Super", "Space"}));
}

}  // namespace
