// What a user meets first, measured in the engine: whole grid cards, a readable table, the settings
// row, the keyboard's way to a card's actions, and no browser menu on a right-click.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "page_driver.hpp"

namespace {

using e2e::Host;
using nlohmann::json;
using namespace std::chrono_literals;

// Sixteen and more links of every kind: web, upper-case web, mail, files, folders, drives, groups.
e2e::HostOptions sample(const std::string& view) {
    std::ifstream in(std::string(E2E_FIXTURES) + "/sample_links.json");
    std::ostringstream text;
    text << in.rdbuf();
    e2e::HostOptions options;
    options.files["links.json"] = text.str();
    options.files["settings.json"] = R"({"settings": {"viewMode": ")" + view + R"("}})";
    return options;
}

void start(Host& host) {
    e2e::wait_for_toolbar(host);
    ASSERT_TRUE(host.wait_until("document.querySelectorAll('tbody tr[data-id], li[data-id]').length >= 16"));
}

void move_pointer(Host& host, const json& point) {
    host.request({{"op", "pointer"}, {"kind", "move"}, {"x", point[0]}, {"y", point[1]}});
}

// Scrolls the list area to `top` (a script expression that may use `area`) and waits until the page
// has heard of it: the engine tells the page at its next frame.
void scroll_list(Host& host, const std::string& top) {
    const bool moved = host.eval(
        "const area = document.querySelector('[aria-label=\"リンク一覧\"]'), before = area.scrollTop;"
        "window.__e2eScrolled = false;"
        "area.addEventListener('scroll', () => (window.__e2eScrolled = true), { once: true });"
        "area.scrollTop = " +
        top + "; return area.scrollTop !== before;");
    if (moved) {
        EXPECT_TRUE(
            host.wait_until("window.__e2eScrolled && new Promise((done) => requestAnimationFrame(() => done(true)))"));
    }
}

// The footer of every grid card with the pointer over the card: each button's box against the card's
// content box, whether its label is cut and whether a click at its centre reaches it. Only cards near
// the view are drawn, so the list area is scrolled down until `count` cards have been seen.
json grid_cards(Host& host, std::size_t count) {
    json out = json::array();
    std::set<std::string> seen;
    scroll_list(host, "0");
    for (int screen = 0; screen < 20 && seen.size() < count; ++screen) {
        const std::vector<std::string> drawn = e2e::shown_ids(host);
        for (const std::string& id : drawn) {
            if (!seen.insert(id).second) continue;
            const std::string card = "document.querySelector('li[data-id=\"" + id + "\"]')";
            host.eval(card + ".scrollIntoView({ block: 'nearest' }); return null;");
            e2e::pause(host, 50ms);  // a scroll reaches the page's list at its next frame
            // A pointer that lands while the list is still moving may leave the hover behind, before or
            // while the footer is measured: hover and measure again until the footer stayed shown.
            json measured;
            for (int attempt = 0; attempt < 5; ++attempt) {
                move_pointer(host, host.eval("const box = " + card +
                                             ".getBoundingClientRect();"
                                             "return [box.left + 12 + " +
                                             std::to_string(attempt) + ", box.top + 6];"));
                if (!host.wait_until("getComputedStyle(" + card + ".lastElementChild).visibility === 'visible'", 1s))
                    continue;
                measured = host.eval(
                    "const card = " + card +
                    ", footer = card.lastElementChild, box = card.getBoundingClientRect();"
                    "const style = getComputedStyle(card), px = (v) => parseFloat(v);"
                    "const left = box.left + px(style.borderLeftWidth) + px(style.paddingLeft);"
                    "const right = box.right - px(style.borderRightWidth) - px(style.paddingRight);"
                    "const bottom = box.bottom - px(style.borderBottomWidth) - px(style.paddingBottom);"
                    "const buttons = [...footer.querySelectorAll('button')];"
                    "const row = (b) => b.getBoundingClientRect();"
                    "return { id: card.dataset.id, width: box.width, height: box.height, content: right - left,"
                    "  footer: footer.scrollWidth, cut: card.scrollHeight > card.clientHeight,"
                    "  shown: getComputedStyle(footer).visibility === 'visible',"
                    "  used: buttons.reduce((sum, b) => sum + row(b).width, 0) +"
                    "    (buttons.length - 1) * (parseFloat(getComputedStyle(footer).columnGap) || 0),"
                    "  buttons: buttons.map((b) => {"
                    "    const r = b.getBoundingClientRect();"
                    "    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
                    "    return { label: b.textContent.trim() || b.getAttribute('aria-label'),"
                    "      inside: r.left >= left - 0.5 && r.right <= right + 0.5 && r.bottom <= bottom + 0.5,"
                    "      whole: b.scrollWidth <= b.clientWidth, clickable: b.contains(hit) }; }) };");
                if (measured["shown"] == true) break;
            }
            EXPECT_TRUE(measured.is_object() && measured["shown"] == true)
                << "footer of card " << id << " under the pointer";
            if (measured.is_object()) out.push_back(measured);
        }
        if (seen.size() >= count) break;
        scroll_list(host, "area.scrollTop + area.clientHeight");
    }
    move_pointer(host, json::array({2, 2}));
    return out;
}

TEST(FirstSight, GridFootersAreWholeAndClickableAtEveryWidth) {
    Host host(sample("grid"));
    start(host);
    // The narrowest card of each column count is at its first width; two columns go on shrinking.
    for (int width : {820, 1024, 1280, 768, 1279, 1023, 767, 600, 480, 400}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        host.resize(width);
        const json cards = grid_cards(host, 17);
        ASSERT_EQ(cards.size(), 17u);
        double height = cards[0]["height"], widest = 0;
        for (const auto& card : cards) {
            if (card["buttons"].size() > 1) widest = std::max(widest, card["used"].get<double>());
            EXPECT_LE(card["footer"].get<double>(), card["content"].get<double>() + 0.5) << card.dump();
            EXPECT_FALSE(card["cut"]) << card.dump();
            EXPECT_EQ(card["height"], height) << "one height for the windowed list: " << card.dump();
            for (const auto& button : card["buttons"]) {
                EXPECT_TRUE(button["inside"] && button["whole"] && button["clickable"])
                    << button.dump() << " in " << card["id"];
            }
        }
        if (width >= 768) {
            EXPECT_LE(height, 150) << "a card is its content and the footer's room";
        }
        std::cout << "grid " << width << ": card " << cards[0]["width"] << " x " << height << ", content "
                  << cards[0]["content"] << ", widest link footer (its buttons and gaps) " << widest << "\n";
    }
}

// The buttons of every table row by kind, with their left edges.
json table_rows(Host& host) {
    return host.eval(
        "const kind = (b) => { const l = b.getAttribute('aria-label') ?? '', t = b.title ?? '';"
        "  if (l.startsWith('お気に入り')) return 'favourite'; if (l.startsWith('ピン留め')) return 'pin';"
        "  if (t === 'フォルダを開く') return 'folder'; if (l) return l;"
        "  return b.textContent.trim() === '一括起動' ? 'group' : 'open'; };"
        "return [...document.querySelectorAll('tbody tr[data-id]')].map((row) => {"
        "  const cell = row.lastElementChild.getBoundingClientRect();"
        "  return [...row.lastElementChild.querySelectorAll('button')].map((b) => {"
        "    const r = b.getBoundingClientRect();"
        "    return { kind: kind(b), left: r.left, whole: b.scrollWidth <= b.clientWidth,"
        "      inside: r.left >= cell.left && r.right <= cell.right }; }); });");
}

TEST(FirstSight, TablePathIsReadableAndButtonsOfAKindStandInOneColumn) {
    Host host(sample("table"));
    start(host);
    const std::string headers =
        "[...document.querySelectorAll('thead th')].map((t) => t.getBoundingClientRect().width)";
    for (int width : {820, 1024, 1280}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        host.resize(width);
        const json th = host.eval("return " + headers + ";");
        std::cout << "table " << width << ": columns " << th.dump() << "\n";
        EXPECT_GE(th[2].get<double>(), 180) << "path column: " << th.dump();
        EXPECT_TRUE(
            host.eval("const area = document.querySelector('[aria-label=\"リンク一覧\"]');"
                      "return area.scrollWidth <= area.clientWidth;"))
            << "no sideways scrolling";
        std::map<std::string, std::set<double>> lefts;
        for (const auto& row : table_rows(host)) {
            for (const auto& button : row) {
                lefts[button["kind"]].insert(button["left"].get<double>());
                EXPECT_TRUE(button["whole"] && button["inside"]) << button.dump();
            }
        }
        for (const char* kind :
             {"favourite", "pin", "編集", "コピー", "ターミナル", "open", "folder", "削除", "group"}) {
            EXPECT_EQ(lefts[kind].size(), 1u) << kind << " stands at " << json(lefts[kind]).dump();
        }
        // The inline editor's path field fills the path column, less the cell's padding.
        host.eval("document.querySelector('tbody tr[data-id] button[aria-label=\"編集\"]').click(); return null;");
        ASSERT_TRUE(host.wait_until("document.querySelector('tr[data-editing] input[aria-label=\"URL / パス\"]')"));
        const double field = host.eval(
            "return document.querySelector('tr[data-editing] input[aria-label=\"URL / パス\"]')"
            ".getBoundingClientRect().width;");
        EXPECT_NEAR(field, th[2].get<double>() - 16, 1);
        std::cout << "table " << width << ": path field " << field << "\n";
        e2e::click(host, "tr[data-editing] button[aria-label=\"キャンセル\"]");
        ASSERT_TRUE(host.wait_until("!document.querySelector('tr[data-editing]')"));
    }
}

TEST(FirstSight, SettingsCaptionsStayWithTheirControlsWhenTheRowWraps) {
    Host host(sample("table"));
    start(host);
    e2e::click(host, "button[title=\"設定\"]");
    ASSERT_TRUE(host.wait_until(e2e::button_by_text("body", "CSVエクスポート")));
    for (int width : {820, 1024, 1280}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        host.resize(width);
        const json rows = host.eval(
            "const middle = (e) => { const r = e.getBoundingClientRect(); return r.top + r.height / 2; };"
            "const find = (text) => [...document.querySelectorAll('section span, section button')]"
            "  .find((e) => e.textContent.trim() === text);"
            "return ['データ管理:', 'CSVエクスポート', 'CSVインポート', 'テーマ設定:', 'Zinc'].map((t) => "
            "middle(find(t)));");
        EXPECT_NEAR(rows[0].get<double>(), rows[1].get<double>(), 1) << rows.dump();
        EXPECT_NEAR(rows[0].get<double>(), rows[2].get<double>(), 1) << rows.dump();
        EXPECT_NEAR(rows[3].get<double>(), rows[4].get<double>(), 1) << rows.dump();
    }
}

// Presses a key in the window, as the keyboard does.
void press(Host& host, const std::string& key, bool shift = false) {
    auto answer = host.request({{"op", "key"}, {"key", key}, {"shift", shift}});
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
}

// The focused element: its card and its label, or "menu" and the item's text. Keys reach the page
// one after another, after this call has returned: this waits up to a second for `expected`.
std::string focused(Host& host, const std::string& expected) {
    const std::string now =
        "(() => { const e = document.activeElement;"
        "return (e.closest('li[data-id]')?.dataset.id ?? '') + ' ' +"
        "  (e.getAttribute('role') === 'menuitem' ? 'menu ' + e.textContent.trim() :"
        "   e.getAttribute('aria-label') ?? e.title ?? e.tagName); })()";
    host.wait_until(now + " === " + e2e::quoted(expected), 1s);
    return host.eval("return " + now + ";");
}

TEST(FirstSight, GridCardsTakeTheFocusOnlyWhereVisibleAndOpenTheirMenuFromTheKeyboard) {
    auto options = e2e::with_links(json::array({
        e2e::link_record("a", "A", "/srv/a"),
        e2e::link_record("b", "B", "/srv/b", {{"isPinned", true}}),
        e2e::link_record("c", "C", "/srv/c"),
    }));
    options.files["settings.json"] = R"({"settings": {"viewMode": "grid"}})";
    Host host(options);
    ASSERT_TRUE(e2e::wait_for_shown(host, {"b", "a", "c"}));
    host.eval("document.querySelector('li[data-id=\"b\"] button[title=\"/srv/b\"]').focus(); return null;");

    // Tab walks the visible controls only: the next card's body, past hidden top lines and footers.
    press(host, "Tab");
    EXPECT_EQ(focused(host, "a /srv/a"), "a /srv/a");
    press(host, "Tab");
    EXPECT_EQ(focused(host, "c /srv/c"), "c /srv/c");
    press(host, "ISO_Left_Tab", true);
    EXPECT_EQ(focused(host, "a /srv/a"), "a /srv/a");

    // Shift+F10 and the context-menu key open the card's menu with its first item focused.
    for (const auto& [key, shift] : std::vector<std::pair<std::string, bool>>{{"F10", true}, {"Menu", false}}) {
        SCOPED_TRACE(key);
        press(host, key, shift);
        ASSERT_TRUE(host.wait_until("document.querySelector('[role=menu]')"));
        EXPECT_EQ(focused(host, " menu 編集"), " menu 編集");
        press(host, "Down");
        EXPECT_EQ(focused(host, " menu 削除"), " menu 削除");
        press(host, "Escape");
        ASSERT_TRUE(host.wait_until("!document.querySelector('[role=menu]')"));
        EXPECT_EQ(focused(host, "a /srv/a"), "a /srv/a") << "the focus goes back to the card";
    }

    // Every action of the card is in the menu; Enter on one runs it.
    press(host, "F10", true);
    ASSERT_TRUE(host.wait_until("document.querySelector('[role=menu]')"));
    EXPECT_EQ(host.eval("return [...document.querySelectorAll('[role=menuitem]')].map((i) => i.textContent.trim());"),
              json({"編集", "削除", "フォルダ", "パスをコピー", "ピン留め", "お気に入りに追加", "フォルダを開く",
                    "ターミナルを開く"}));
    for (int i = 0; i < 3; ++i) press(host, "Down");
    EXPECT_EQ(focused(host, " menu パスをコピー"), " menu パスをコピー");
    press(host, "Return");
    EXPECT_TRUE(host.wait_until("!document.querySelector('[role=menu]')"));
    ASSERT_TRUE(host.wait_for_records("clipboard", 1));
    EXPECT_EQ(host.records_of("clipboard")[0]["arg"], "/srv/a");
}

// Right-clicks at a point of the page (a script expression giving [x, y]) with pointer events.
void right_click_at(Host& host, const std::string& point_script) {
    json point = host.eval("return " + point_script + ";");
    host.request({{"op", "pointer"}, {"kind", "right-click"}, {"x", point[0]}, {"y", point[1]}});
}

std::string inside(const std::string& selector) {
    return "(() => { const box = document.querySelector(" + e2e::quoted(selector) +
           ").getBoundingClientRect();"
           "return [box.left + Math.min(box.width / 2, 20), box.top + box.height / 2]; })()";
}

// The engine's menus asked for since record `from`, each as what it would show: empty when taken away.
// With `asked`, waits for the first; the engine asks from its own process, after the click.
std::vector<std::vector<std::string>> engine_menus(Host& host, std::size_t from, bool asked = true) {
    if (!asked || !host.wait_for_records("engine", from + 1, 5s)) e2e::pause(host, 500ms);
    host.request({{"op", "ping"}});  // answered once the asking is over
    std::vector<std::vector<std::string>> out;
    const auto records = host.records_of("engine");
    for (std::size_t i = from; i < records.size(); ++i) {
        if (records[i]["op"] == "context-menu") out.emplace_back();
        else if (!out.empty()) out.back() = records[i]["items"].get<std::vector<std::string>>();
    }
    return out;
}

TEST(FirstSight, RightClickOutsideEntriesShowsNoBrowserMenuButTextFieldsKeepTheirs) {
    Host host(sample("table"));
    start(host);
    e2e::click(host, "button[title=\"設定\"]");
    ASSERT_TRUE(host.wait_until(e2e::button_by_text("body", "CSVエクスポート")));
    e2e::type_into(host, "#search", "example");
    const std::vector<std::pair<std::string, std::string>> nothing = {
        {"the window's margin", "[8, innerHeight - 8]"},
        {"the table header", inside("thead th")},
        {"a toolbar button", inside("button[title=\"設定\"]")},
        {"a caption", inside("label")},
        {"the settings panel",
         "(() => { const b = document.querySelector('section.rounded-md').getBoundingClientRect();"
         "return [b.right - 6, b.top + 6]; })()"},
    };
    for (const auto& [what, point] : nothing) {
        const std::size_t before = host.records_of("engine").size();
        right_click_at(host, point);
        EXPECT_EQ(engine_menus(host, before), std::vector<std::vector<std::string>>{{}}) << what;
        ASSERT_FALSE(host.eval("return !!document.querySelector('[role=menu]');")) << what;
    }

    // A text field keeps the editing items, and only those.
    std::size_t before = host.records_of("engine").size();
    right_click_at(host, inside("#search"));
    const auto menus = engine_menus(host, before);
    ASSERT_EQ(menus.size(), 1u);
    for (const char* item : {"cut", "copy", "paste"}) {
        EXPECT_NE(std::find(menus[0].begin(), menus[0].end(), item), menus[0].end()) << item;
    }
    for (const auto& item : menus[0]) {
        EXPECT_TRUE(item == "---" || item == "cut" || item == "copy" || item == "paste" || item == "delete" ||
                    item == "select-all" || item == "insert-emoji" || item == "unicode" || item == "input-methods" ||
                    item == "paste-as-plain-text")
            << item;
    }
    EXPECT_NE(menus[0].front(), "---");
    EXPECT_NE(menus[0].back(), "---");

    // On an entry the page's own menu opens, and nothing of the engine's.
    before = host.records_of("engine").size();
    right_click_at(host, inside("tbody tr[data-id] td"));
    EXPECT_TRUE(host.wait_until("document.querySelector('[role=menu]')"));
    for (const auto& menu : engine_menus(host, before, false)) EXPECT_TRUE(menu.empty()) << json(menu).dump();
    EXPECT_EQ(host.eval("return document.activeElement.getAttribute('role');"), "menu")
        << "a pointer-opened menu holds the focus, no item";
}

}  // namespace
