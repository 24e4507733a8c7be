// Adding links, editing them inline and in the grid's dialog, and creating groups, as stored in links.json.

#include <gtest/gtest.h>

#include "page_driver.hpp"

namespace {

using e2e::Host;
using nlohmann::json;
using namespace std::chrono_literals;

// The stored view mode makes the host start in the grid, where editing opens a dialog instead of
// turning a table row into inputs.
e2e::HostOptions grid_with_links(const json& links) {
    auto options = e2e::with_links(links);
    options.files["settings.json"] = R"({"settings": {"viewMode": "grid"}})";
    return options;
}

// Called once wait_for_links_file has seen the edit. Comparing the whole record also catches a
// field that changed without being edited.
json stored_record(const Host& host, const std::string& id) { return e2e::record_by_id(e2e::stored_links(host), id); }

// Tries an add with no path, then one with no name, then a valid one, all against a host started
// without a links file. An ignored add therefore shows as a links.json that does not exist at all.
TEST(Editing, AddNeedsANameAndAPathAndEmptiesTheFormAfterwards) {
    Host host;
    e2e::wait_for_toolbar(host);
    e2e::add_through_toolbar(host, "Notes", "", "Docs");
    e2e::add_through_toolbar(host, "", "/srv/notes", "Docs");
    // There is no event to wait for when nothing should happen, so a fixed pause gives a mistaken
    // write time to reach the disk before the checks.
    e2e::pause(host, 500ms);
    EXPECT_FALSE(host.read_data_file("links.json").has_value());
    EXPECT_EQ(e2e::shown_ids(host), std::vector<std::string>{});
    EXPECT_EQ(e2e::field_value(host, "#path"), "/srv/notes") << "an ignored add keeps what was typed";

    // A single space is a name: nothing is trimmed.
    e2e::add_through_toolbar(host, " ", "/srv/notes", "Docs");
    // The predicate is tried on the stored links until exactly one is there. The two ignored adds
    // would make the count wrong if either had been kept.
    auto text = e2e::wait_for_links_file(host, [](const json& links) { return links.size() == 1; });
    ASSERT_TRUE(text.has_value());
    json record = json::parse(*text)["links"][0];
    EXPECT_EQ(record["name"], " ");
    EXPECT_EQ(record["category"], "Docs");
    // The new row has to be on the page before the form is read, otherwise the fields could be
    // checked before the page has dealt with the add.
    EXPECT_TRUE(host.wait_until("document.querySelectorAll('tbody tr[data-id]').length === 1"));
    for (const char* field : {"#name", "#category", "#path"}) EXPECT_EQ(e2e::field_value(host, field), "") << field;
}

// Edits one row twice, first cancelling and then saving, and afterwards opens a group's row. Each
// stage waits for the data-editing attribute to appear or go before moving on.
TEST(Editing, InlineEditInTheTableIsStoredAndCancelWritesNothing) {
    auto options = e2e::with_links(json::array(
        {e2e::link_record("a", "Report", "/srv/report.pdf", {{"category", "Docs"}}),
         e2e::link_record("g", "Morning", "", {{"isGroup", true}, {"category", "Group"}, {"linkIds", {"a"}}})}));
    // The raw text is kept, not the parsed links, so a cancel that merely rewrote the same links
    // in another layout would fail too.
    const std::string original = options.files["links.json"];
    Host host(options);
    ASSERT_TRUE(e2e::wait_for_shown(host, {"a", "g"}));
    const std::string row = "tbody tr[data-id=\"a\"]";
    // The trailing space makes this a prefix for descendants: adding "input" gives `tbody
    // tr[data-id="a"][data-editing] input`, which matches only while row a is being edited.
    const std::string editing = row + "[data-editing] ";

    e2e::click(host, row + " button[aria-label=\"編集\"]");
    ASSERT_TRUE(host.wait_until("document.querySelector(" + e2e::quoted(editing + "input") + ")"));
    EXPECT_EQ(e2e::field_value(host, editing + "input[aria-label=\"名称\"]"), "Report");
    EXPECT_EQ(e2e::field_value(host, editing + "input[aria-label=\"カテゴリー\"]"), "Docs");
    EXPECT_EQ(e2e::field_value(host, editing + "input[aria-label=\"URL / パス\"]"), "/srv/report.pdf");
    e2e::type_into(host, editing + "input[aria-label=\"名称\"]", "Changed");
    e2e::click(host, editing + "[aria-label=\"キャンセル\"]");
    ASSERT_TRUE(host.wait_until("!document.querySelector('tbody tr[data-editing]')"));
    e2e::pause(host, 300ms);
    EXPECT_EQ(host.read_data_file("links.json"), original);

    // An emptied name and category are stored as they are.
    e2e::click(host, row + " button[aria-label=\"編集\"]");
    ASSERT_TRUE(host.wait_until("document.querySelector(" + e2e::quoted(editing + "input") + ")"));
    e2e::type_into(host, editing + "input[aria-label=\"名称\"]", "");
    e2e::type_into(host, editing + "input[aria-label=\"カテゴリー\"]", "");
    e2e::type_into(host, editing + "input[aria-label=\"URL / パス\"]", "/srv/new.pdf");
    e2e::click(host, editing + "[aria-label=\"保存\"]");
    // The new path serves as the sign that the save has reached the file; name and category are
    // checked after it, with the whole record.
    ASSERT_TRUE(e2e::wait_for_links_file(
        host, [](const json& links) { return e2e::record_by_id(links, "a").value("path", "") == "/srv/new.pdf"; }));
    EXPECT_EQ(stored_record(host, "a"), e2e::link_record("a", "", "/srv/new.pdf", {{"category", ""}}));
    EXPECT_TRUE(host.wait_until("!document.querySelector('tbody tr[data-editing]')"));

    // A group's editor has no path field.
    e2e::click(host, "tbody tr[data-id=\"g\"] button[aria-label=\"編集\"]");
    ASSERT_TRUE(host.wait_until("document.querySelector('tbody tr[data-id=\"g\"][data-editing] input')"));
    // The count covers every row being edited, so row a must have left its editor first, which the
    // wait after saving ensures. The two inputs are those left of name, category and path.
    EXPECT_EQ(host.eval("return document.querySelectorAll('tbody tr[data-editing] input').length;"), 2);
}

// Saves a plain link through the dialog and then a group. The group's members, flag and empty path
// must come through a change of name untouched.
TEST(Editing, EditDialogInTheGridIsStoredAndKeepsAGroupsPathEmpty) {
    Host host(grid_with_links(json::array(
        {e2e::link_record("a", "Report", "/srv/report.pdf"),
         e2e::link_record("g", "Morning", "", {{"isGroup", true}, {"category", "Group"}, {"linkIds", {"a"}}})})));
    ASSERT_TRUE(e2e::wait_for_shown(host, {"a", "g"}));

    e2e::click(host, "li[data-id=\"a\"] button[aria-label=\"編集\"]");
    ASSERT_TRUE(host.wait_until("document.getElementById('edit-path')"));
    EXPECT_EQ(e2e::field_value(host, "#edit-name"), "Report");
    EXPECT_EQ(e2e::field_value(host, "#edit-path"), "/srv/report.pdf");
    e2e::type_into(host, "#edit-name", "Quarterly report");
    e2e::type_into(host, "#edit-cat", "Docs");
    e2e::type_into(host, "#edit-path", "/srv/q3.pdf");
    // The third argument limits the search for the button to the dialog.
    e2e::click_text(host, "保存", "[role=dialog]");
    ASSERT_TRUE(e2e::wait_for_links_file(
        host, [](const json& links) { return e2e::record_by_id(links, "a").value("name", "") == "Quarterly report"; }));
    EXPECT_EQ(stored_record(host, "a"),
              e2e::link_record("a", "Quarterly report", "/srv/q3.pdf", {{"category", "Docs"}}));
    // The first dialog must be gone before the group's is opened, or the wait for edit-name below
    // could be met by the old one.
    EXPECT_TRUE(host.wait_until("!document.querySelector('[role=dialog]')"));

    e2e::click(host, "li[data-id=\"g\"] button[aria-label=\"編集\"]");
    ASSERT_TRUE(host.wait_until("document.getElementById('edit-name')"));
    // getElementById gives null for an element that is not there, which arrives as JSON null and
    // equals nullptr.
    EXPECT_EQ(host.eval("return document.getElementById('edit-path');"), nullptr);
    e2e::type_into(host, "#edit-name", "Evening");
    e2e::click_text(host, "保存", "[role=dialog]");
    ASSERT_TRUE(e2e::wait_for_links_file(
        host, [](const json& links) { return e2e::record_by_id(links, "g").value("name", "") == "Evening"; }));
    EXPECT_EQ(stored_record(host, "g"),
              e2e::link_record("g", "Evening", "", {{"isGroup", true}, {"category", "Group"}, {"linkIds", {"a"}}}));
}

// Creates two groups in one page session. The first covers when the create button is enabled and
// what a cancel keeps; the second covers the emptied form and the effect of unticking.
TEST(Editing, GroupStoresItsMembersInTickingOrder) {
    Host host(e2e::with_links(
        json::array({e2e::link_record("a", "A", "/srv/a"), e2e::link_record("b", "B", "/srv/b"),
                     e2e::link_record("c", "C", "/srv/c"),
                     e2e::link_record("old", "Old group", "", {{"isGroup", true}, {"linkIds", {"a"}}})})));
    ASSERT_TRUE(e2e::wait_for_shown(host, {"a", "b", "c", "old"}));
    // A JavaScript expression for the button, not its state, so can_create looks the button up
    // afresh on each call.
    const std::string create = e2e::button_by_text("[role=dialog]", "作成");
    auto can_create = [&] { return host.eval("return !" + create + ".disabled;").get<bool>(); };
    // Tick boxes in list order: A, B, C; groups are not offered.
    auto tick = [&](int index) {
        // A click toggles the box, so calling tick twice with one index ticks and then unticks it.
        host.eval("document.querySelectorAll('[role=dialog] input[type=checkbox]')[" + std::to_string(index) +
                  "].click(); return null;");
    };
    // The lambda has to return void, because ASSERT_TRUE leaves the enclosing function with a bare
    // return.
    auto open_dialog = [&] {
        e2e::click(host, "button[aria-label=\"グループ追加\"]");
        ASSERT_TRUE(host.wait_until("document.getElementById('group-name')"));
    };

    open_dialog();
    EXPECT_EQ(host.eval("return document.querySelectorAll('[role=dialog] input[type=checkbox]').length;"), 3);
    EXPECT_FALSE(can_create());
    e2e::type_into(host, "#group-name", "朝");
    EXPECT_FALSE(can_create()) << "a name without ticks";
    // Ticking C, A, B differs from the list order, so storing the ids in list order would fail the
    // comparison with c, a, b below.
    tick(2);
    tick(0);
    tick(1);
    EXPECT_TRUE(can_create());
    e2e::type_into(host, "#group-name", "");
    EXPECT_FALSE(can_create()) << "ticks without a name";
    e2e::type_into(host, "#group-name", "朝");

    // Cancelling keeps the fields and ticks for the next opening.
    e2e::click_text(host, "キャンセル", "[role=dialog]");
    ASSERT_TRUE(host.wait_until("!document.querySelector('[role=dialog]')"));
    open_dialog();
    EXPECT_EQ(e2e::field_value(host, "#group-name"), "朝");
    EXPECT_EQ(
        host.eval("return [...document.querySelectorAll('[role=dialog] input[type=checkbox]')].map((b) => b.checked);"),
        json({true, true, true}));
    e2e::click_text(host, "作成", "[role=dialog]");
    ASSERT_TRUE(e2e::wait_for_links_file(host, [](const json& links) { return links.size() == 5; }));
    // The four starting records hold indexes 0 to 3, so a group appended at the end is at 4, and
    // the second one created is at 5.
    json group = e2e::stored_links(host)[4];
    EXPECT_EQ(group["linkIds"], json({"c", "a", "b"}));
    // The application makes up the id, so the test cannot know it; with it removed, all the other
    // fields can be compared at once.
    group.erase("id");
    EXPECT_EQ(group, json({{"name", "朝"},
                           {"path", ""},
                           {"category", "Group"},
                           {"isPinned", false},
                           {"isFavorite", false},
                           {"isGroup", true},
                           {"linkIds", {"c", "a", "b"}}}));
    EXPECT_TRUE(host.wait_until("!document.querySelector('[role=dialog]')"));

    // The form starts empty after a create; unticking drops an id, ticking again appends it.
    open_dialog();
    EXPECT_EQ(e2e::field_value(host, "#group-name"), "");
    EXPECT_FALSE(can_create());
    e2e::type_into(host, "#group-name", "夜");
    // The list of ids goes from a, to a and b, then to b when A is unticked, and to b and a when A
    // is ticked again. Keeping A's old place would give a, b instead.
    tick(0);
    tick(1);
    tick(0);
    tick(0);
    e2e::click_text(host, "作成", "[role=dialog]");
    ASSERT_TRUE(e2e::wait_for_links_file(host, [](const json& links) { return links.size() == 6; }));
    EXPECT_EQ(e2e::stored_links(host)[5]["linkIds"], json({"b", "a"}));
}

}  // namespace
