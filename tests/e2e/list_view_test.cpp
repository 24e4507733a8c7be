// The list as the user sees it: filtering, sorting, the right-click menu, and when the grid offers dragging.

#include <gtest/gtest.h>

#include "page_driver.hpp"

namespace {

using e2e::Host;
using nlohmann::json;
using namespace std::chrono_literals;
using Ids = std::vector<std::string>;

// Right-clicks row `id` at a window position; true when the web view's own menu was suppressed.
bool right_click(Host& host, const std::string& id, const std::string& x, const std::string& y) {
    // dispatchEvent returns false once a listener has called preventDefault on a cancelable event,
    // so the negation gives true for a suppressed menu. x and y are pasted in as script
    // expressions, not numbers, which lets a caller pass "innerWidth - 5". The row must already be
    // in the table: for an unknown id querySelector gives null and the script throws.
    return host.eval("const row = document.querySelector('tbody tr[data-id=\"" + id +
                     "\"]');"
                     "return !row.dispatchEvent(new MouseEvent('contextmenu',"
                     "    { bubbles: true, cancelable: true, clientX: " +
                     x + ", clientY: " + y + " }));");
}

// The menu's items top to bottom, "---" for a separator.
std::vector<std::string> menu_items(Host& host) {
    // Reads direct children, so the order and the separators come out as laid out. The menu must
    // be open before the call, since nothing here waits for it.
    return host.eval(
        "return [...document.querySelector('[role=menu]').children].map((item) =>"
        "    item.getAttribute('role') === 'separator' ? '---' : item.textContent.trim());");
}

// Waits for the menu to be gone, so that the next right-click cannot be answered by the old one. A
// failed ASSERT here leaves this helper, not the calling test.
void close_menu(Host& host) {
    e2e::click(host, "[data-menu-layer]");
    ASSERT_TRUE(host.wait_until("!document.querySelector('[role=menu]')"));
}

TEST(ListView, SearchKeepsRecordsWhoseNamePathOrCategoryHoldsItInAnyCase) {
    Host host(e2e::with_links(json::array({
        e2e::link_record("report", "Quarterly Report", "/srv/docs/q3.pdf", {{"category", "Docs"}}),
        e2e::link_record("budget", "Budget", "/srv/FINANCE/budget.xlsx", {{"category", "Money"}}),
        e2e::link_record("portal", "Portal", "https://portal.example.com/", {{"category", "Web"}}),
        e2e::link_record("archive", "Archive", "/srv/old", {{"category", "Finance Old"}}),
    })));
    const Ids all = {"report", "budget", "portal", "archive"};
    ASSERT_TRUE(e2e::wait_for_shown(host, all));
    // "finance" finds budget through /srv/FINANCE/budget.xlsx and archive through "Finance Old",
    // while "/srv/" leaves out portal, whose path is a web address. "Quarterly Report" ends
    // without a space, so "report " finds nothing unless the page trims it. The empty search comes
    // last and must bring back all four records.
    const std::vector<std::pair<std::string, Ids>> cases = {
        {"REPORT", {"report"}},                      // name
        {"finance", {"budget", "archive"}},          // path in capitals, category
        {"/srv/", {"report", "budget", "archive"}},  // path
        {"report ", {}},                             // not trimmed
        {"", all},
    };
    for (const auto& [search, expected] : cases) {
        e2e::type_into(host, "#search", search);
        EXPECT_TRUE(e2e::wait_for_shown(host, expected)) << "search \"" << search << "\"";
    }
    // With no record left the table holds a placeholder row, which has no record behind it, so its
    // cell text is checked instead of the shown ids.
    e2e::type_into(host, "#search", "nothing like it");
    EXPECT_TRUE(host.wait_until("document.querySelector('tbody td')?.textContent.trim() === 'リンクがありません'"));
}

TEST(ListView, PinnedComeFirstAndNameSortIsStableBothWays) {
    auto options = e2e::with_links(json::array({
        e2e::link_record("beta", "beta", "/srv/b", {{"isPinned", true}}),
        e2e::link_record("delta", "Delta", "/srv/d"),
        e2e::link_record("alpha", "alpha", "/srv/a", {{"isPinned", true}}),
        e2e::link_record("same-1", "Same", "/srv/s1"),
        e2e::link_record("charlie", "charlie", "/srv/c"),
        e2e::link_record("same-2", "same", "/srv/s2"),
    }));
    // Kept before the host starts, as the text to compare the file with after all the sorting.
    const std::string stored = options.files["links.json"];
    Host host(options);
    // The custom order lifts the pinned beta and alpha to the top in their stored order, then
    // lists the others in theirs.
    ASSERT_TRUE(e2e::wait_for_shown(host, {"beta", "alpha", "delta", "same-1", "charlie", "same-2"}));
    // Gives the text of the pressed sort button, or undefined when none is pressed, so a missing
    // state fails the comparison rather than the script.
    const std::string pressed =
        "document.querySelector('[role=group][aria-label=\"並び替え\"] [aria-pressed=\"true\"]')"
        "?.textContent.trim()";
    EXPECT_EQ(host.eval("return " + pressed + ";"), "カスタム");

    // Names compare lower-cased, so "Delta" sorts after "charlie"; equal names keep list order.
    e2e::click_text(host, "名前");
    EXPECT_TRUE(e2e::wait_for_shown(host, {"alpha", "beta", "charlie", "delta", "same-1", "same-2"}));
    EXPECT_EQ(host.eval("return " + pressed + ";"), "名前 ↑");
    // The arrow is part of the button's label, so the second click has to look for the label that
    // the first one produced.
    e2e::click_text(host, "名前 ↑");
    // Descending turns the names round inside the pinned and the unpinned part separately. same-1
    // still precedes same-2: simply reversing the ascending list would swap them and put the
    // pinned records last.
    EXPECT_TRUE(e2e::wait_for_shown(host, {"beta", "alpha", "same-1", "same-2", "delta", "charlie"}));
    EXPECT_EQ(host.eval("return " + pressed + ";"), "名前 ↓");
    e2e::click_text(host, "カスタム");
    EXPECT_TRUE(e2e::wait_for_shown(host, {"beta", "alpha", "delta", "same-1", "charlie", "same-2"}));
    EXPECT_EQ(host.read_data_file("links.json"), stored) << "sorting never reorders the stored list";
}

TEST(ListView, GridOffersNoDragWithASearchOrTheNameSortAndADropOnItselfMovesNothing) {
    // set_up brings the page into the state under test, from and to are the cards of the drag, and
    // draggable is what card "a" must report before the drag starts.
    struct Case {
        std::string what;
        std::function<void(Host&)> set_up;
        std::string from, to;
        bool draggable;
    };
    // "/srv" matches all three paths and the name sort also gives a, b, c, so the shown order is
    // the same in every case. The first two cases try a to c, a move that would change the order
    // if it were accepted.
    const std::vector<Case> cases = {
        {"search", [](Host& host) { e2e::type_into(host, "#search", "/srv"); }, "a", "c", false},
        {"name sort", [](Host& host) { e2e::click_text(host, "名前"); }, "a", "c", false},
        {"drop on itself", [](Host&) {}, "a", "a", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto options = e2e::with_links(
            json::array({e2e::link_record("a", "A", "/srv/a"), e2e::link_record("b", "B", "/srv/b"),
                         e2e::link_record("c", "C", "/srv/c")}));
        options.files["settings.json"] = R"({"settings": {"viewMode": "grid"}})";
        const std::string stored = options.files["links.json"];
        Host host(options);
        ASSERT_TRUE(e2e::wait_for_shown(host, {"a", "b", "c"}));
        test.set_up(host);
        // The page applies the search or sort after set_up has returned. Dragging before the
        // property has its expected value would test the earlier state.
        ASSERT_TRUE(host.wait_until(std::string("document.querySelector('li[data-id=\"a\"]').draggable === ") +
                                        (test.draggable ? "true" : "false"),
                                    2s));
        e2e::drag_card(host, test.from, test.to);
        // Nothing is expected to happen, so there is no condition to wait for. The pause gives an
        // unwanted move time to reach the page and the file before both are compared.
        e2e::pause(host, 500ms);
        EXPECT_EQ(e2e::shown_ids(host), (Ids{"a", "b", "c"}));
        EXPECT_EQ(host.read_data_file("links.json"), stored);
    }
}

TEST(ListView, RightClickMenuOffersWhatTheRecordAllows) {
    Host host(e2e::with_links(json::array({
        e2e::link_record("file", "Report", "/srv/docs/report.pdf"),
        e2e::link_record("web", "Portal", "https://portal.example.com/", {{"isPinned", true}, {"isFavorite", true}}),
        e2e::link_record("group", "Morning", "", {{"isGroup", true}, {"category", "Group"}, {"linkIds", {"file"}}}),
    })));
    // The pinned web link moves ahead of the file, although it is stored second.
    ASSERT_TRUE(e2e::wait_for_shown(host, {"web", "file", "group"}));
    // The file gets the folder and terminal items, which the web link lacks. The web link is
    // pinned and a favourite, so its two toggles read as removals. The group has an empty path and
    // offers no copying, and its opening item launches the members.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"file",
         {"編集", "削除", "---", "開く", "パスをコピー", "---", "ピン留め", "お気に入りに追加", "---", "フォルダを開く",
          "ターミナルを開く"}},
        {"web", {"編集", "削除", "---", "ブラウザ", "パスをコピー", "---", "ピン留め解除", "お気に入り解除"}},
        {"group", {"編集", "削除", "---", "一括起動", "---", "ピン留め", "お気に入りに追加"}},
    };
    // Each pass ends with the menu closed. A menu left open would satisfy the next wait at once,
    // and the items of the previous record would be read.
    for (const auto& [id, items] : cases) {
        EXPECT_TRUE(right_click(host, id, "40", "300")) << id;
        ASSERT_TRUE(host.wait_until("document.querySelector('[role=menu]')")) << id;
        EXPECT_EQ(menu_items(host), items) << id;
        close_menu(host);
    }

    // Choosing an item acts and closes the menu.
    right_click(host, "file", "40", "300");
    ASSERT_TRUE(host.wait_until("document.querySelector('[role=menu]')"));
    // The whole trimmed text is compared, so "ピン留め解除" would not be taken for "ピン留め".
    host.eval(
        "[...document.querySelectorAll('[role=menuitem]')].find((i) => i.textContent.trim() === 'ピン留め').click();"
        "return null;");
    EXPECT_TRUE(host.wait_until("!document.querySelector('[role=menu]')"));
    // The menu closing does not show that the pin was saved, so the file is polled too. A record
    // without the isPinned key counts as not pinned.
    EXPECT_TRUE(e2e::wait_for_links_file(
        host, [](const json& links) { return e2e::record_by_id(links, "file").value("isPinned", false); }));
}

TEST(ListView, RightClickMenuStaysInsideTheWindowAndARightClickOnItsLayerClosesIt) {
    Host host(e2e::with_links(json::array({e2e::link_record("file", "Report", "/srv/docs/report.pdf")})));
    ASSERT_TRUE(e2e::wait_for_shown(host, {"file"}));
    // Evaluates to undefined while no menu is open, so the waits below go on polling instead of
    // throwing.
    const std::string box = "document.querySelector('[role=menu]')?.getBoundingClientRect()";

    right_click(host, "file", "120", "200");
    // With enough room the menu's top left corner is exactly the clicked point.
    EXPECT_TRUE(host.wait_until(box + "?.left === 120 && " + box + ".top === 200"));
    EXPECT_EQ(host.eval("return " + box + ".width;"), 192);
    close_menu(host);

    // Five pixels from the corner a menu 192 wide would stick out by 187. It is moved back to end
    // 10 pixels before the right edge, so its left edge is at innerWidth - 202, and the bottom
    // edge keeps the same gap.
    right_click(host, "file", "innerWidth - 5", "innerHeight - 5");
    EXPECT_TRUE(host.wait_until(box + "?.right === innerWidth - 10 && " + box + ".bottom === innerHeight - 10"))
        << host.eval("return [" + box + ", innerWidth, innerHeight];").dump();

    // The layer has to do two things with a right-click: suppress the web view's menu, which makes
    // dispatchEvent return false, and close the page's own.
    EXPECT_TRUE(
        host.eval("return !document.querySelector('[data-menu-layer]').dispatchEvent("
                  "new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 20, clientY: 20 }));"));
    EXPECT_TRUE(host.wait_until("!document.querySelector('[role=menu]')"));
}

TEST(ListView, CardControlsStayHiddenWhileFocusIsInTheCardButThePointerIsNot) {
    auto options = e2e::with_links(json::array(
        {e2e::link_record("a", "A", "/srv/a"), e2e::link_record("b", "B", "/srv/b", {{"isPinned", true}})}));
    options.files["settings.json"] = R"({"settings": {"viewMode": "grid"}})";
    Host host(options);
    // Card b is pinned and so comes first; it also serves as the counterpart whose pin button
    // stays visible.
    ASSERT_TRUE(e2e::wait_for_shown(host, {"b", "a"}));
    // A clicked card body keeps the focus; the card's controls must not stay shown for it.
    host.eval("document.querySelector('li[data-id=\"a\"] button[title=\"/srv/a\"]').focus(); return null;");
    // Reads one computed style of a labelled control in a card. `of` is script appended to the
    // element, so ".parentElement" measures the box around the control instead.
    const auto style = [&](const std::string& card, const std::string& label, const std::string& property,
                           const std::string& of = "") {
        return host.eval("return getComputedStyle(document.querySelector('li[data-id=\"" + card + "\"] [aria-label=\"" +
                         label + "\"]')" + of + ")." + property + ";");
    };
    EXPECT_EQ(style("a", "編集", "display"), "none");
    EXPECT_EQ(style("a", "ピン留め", "display"), "none");
    // The footer is hidden through visibility and keeps its room in the card, whereas display
    // "none" takes the controls above out of the layout. The two need different properties to be
    // checked.
    EXPECT_EQ(style("a", "コピー", "visibility", ".parentElement"), "hidden") << "the footer";
    EXPECT_NE(style("b", "ピン留め解除", "display"), "none") << "a set pin always shows";
}

}  // namespace
