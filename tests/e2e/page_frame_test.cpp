// The page frame in WebKitGTK: global styles, theme colour variables in both schemes, the search shortcut.

#include <gtest/gtest.h>

#include "harness.hpp"
#include "page_driver.hpp"

namespace {

using e2e::Host;
using nlohmann::json;

// Waits until the page component has mounted, not only the entry document.
void wait_for_frame(Host& host) {
    // The two waits come in this order: the page first, then its search field, since scripts below
    // read elements that the mounted component creates. ASSERT_TRUE compiles only in a function
    // that returns void, so this helper cannot hand back a value.
    host.wait_for_page();
    ASSERT_TRUE(host.wait_until("document.getElementById('search') !== null"));
}

// The value of a colour variable on the root element with `theme` set (none when empty).
std::string variable_under(Host& host, const std::string& theme, const std::string& name) {
    // The attribute stays as set when the call returns, so each call decides the theme for
    // whatever the test reads next. Both strings go unescaped between single quotes in the script,
    // so neither may contain a quote.
    std::string set = theme.empty() ? "root.removeAttribute('data-theme');"
                                    : "root.setAttribute('data-theme', '" + theme + "');";
    return host.eval("const root = document.documentElement; " + set +
                     " return getComputedStyle(root).getPropertyValue('" + name + "').trim();");
}

TEST(PageFrame, StartsWithoutThemeAndKeepsTheWindowFromScrolling) {
    Host host;
    wait_for_frame(host);
    json frame = host.eval(R"js(
        const body = getComputedStyle(document.body);
        const main = getComputedStyle(document.querySelector('main'));
        return { theme: document.documentElement.getAttribute('data-theme'), overflow: body.overflow,
                 background: body.backgroundColor, color: body.color, padding: main.padding, gap: main.rowGap,
                 view: document.querySelector('[data-view]')?.getAttribute('data-view') };)js");
    // getAttribute gives null only when the attribute is absent; an empty theme name would be a
    // string and fail here.
    EXPECT_TRUE(frame["theme"].is_null());
    EXPECT_EQ(frame["overflow"], "hidden");
    EXPECT_EQ(frame["background"], "rgb(255, 255, 255)");
    EXPECT_EQ(frame["padding"], "16px");
    EXPECT_EQ(frame["gap"], "16px");
    EXPECT_EQ(frame["view"], "table");
}

TEST(PageFrame, ThemeValuesFollowTheColourScheme) {
    Host host;
    wait_for_frame(host);
    EXPECT_EQ(variable_under(host, "", "--background"), "0 0% 100%");
    EXPECT_EQ(variable_under(host, "zinc", "--background"), "240 4.8% 98%");
    EXPECT_EQ(variable_under(host, "blue", "--primary"), "221.2 83.2% 53.3%");
    EXPECT_EQ(variable_under(host, "purple", "--primary"), "240 5.9% 10%");

    // The style values change only when the page itself sees the dark scheme, so the test waits
    // for the media query to match before reading any of them.
    ASSERT_TRUE(host.request({{"op", "color-scheme"}, {"dark", true}}).value("ok", false));
    ASSERT_TRUE(host.wait_until("matchMedia('(prefers-color-scheme: dark)').matches"));
    EXPECT_EQ(variable_under(host, "zinc", "--primary"), "0 0% 98%");
    EXPECT_EQ(variable_under(host, "blue", "--muted-foreground"), "240 5% 64.9%");
    EXPECT_EQ(variable_under(host, "slate", "--background"), "222.2 47.4% 11.2%");
    // Relies on the call just above having left the theme at slate. Its background 222.2 47.4%
    // 11.2% is the same colour in HSL: lightness 0.112 and saturation 0.474 give channels from
    // about 0.059 to 0.165, that is 15 to 42 of 255.
    EXPECT_EQ(host.eval("return getComputedStyle(document.body).backgroundColor;"), "rgb(15, 23, 42)");
}

TEST(PageFrame, SearchShortcutFocusesAndSelectsTheSearchText) {
    Host host;
    wait_for_frame(host);
    // `press` reports whether a handler called preventDefault, which works only because the event
    // is cancelable; it bubbles from the body so that listeners further up receive it. The blur
    // makes sure focus left over from before cannot satisfy the checks. Between the two shortcut
    // presses the caret is put at 6, after the last letter of "report", so the second press must
    // select the text anew. With Shift held the key arrives as "F", and that must work too.
    json result = host.eval(R"js(
        const search = document.getElementById('search');
        search.value = 'report';
        search.dispatchEvent(new Event('input'));
        const press = (init) => {
            const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
            document.body.dispatchEvent(event);
            return event.defaultPrevented;
        };
        const selected = () => document.activeElement === search &&
            search.selectionStart === 0 && search.selectionEnd === search.value.length;
        const results = {};
        document.activeElement?.blur();
        results.plainF = press({ key: 'f', code: 'KeyF' }) || document.activeElement === search;
        results.ctrlF = press({ key: 'f', code: 'KeyF', ctrlKey: true }) && selected();
        search.setSelectionRange(6, 6);
        results.again = press({ key: 'F', code: 'KeyF', ctrlKey: true, shiftKey: true }) && selected();
        return results;)js");
    // Comparing the whole object shows all three outcomes at once when one differs. A plain "f"
    // must neither be swallowed nor move the focus.
    EXPECT_EQ(result, json({{"plainF", false}, {"ctrlF", true}, {"again", true}}));
}

TEST(PageFrame, FirstStartWritesNoFile) {
    Host host;
    wait_for_frame(host);
    // A file written late would escape an immediate check. 1.5 seconds also covers the page's
    // first tray refresh, which comes a second after loading.
    ASSERT_TRUE(host.wait_until("new Promise((done) => setTimeout(() => done(true), 1500))"));
    EXPECT_FALSE(host.read_data_file("links.json").has_value());
    EXPECT_FALSE(host.read_data_file("settings.json").has_value());
}

TEST(PageFrame, ChoosingAThemeAppliesAndStoresItWithTheViewModeAsStored) {
    // The settings file names a theme but no view mode, and the view expected below is then grid,
    // while a start without a settings file shows the table.
    Host host(e2e::HostOptions::with_files({{"settings.json", R"({"settings": {"theme": "green"}})"}}));
    wait_for_frame(host);
    ASSERT_TRUE(host.wait_until("document.documentElement.getAttribute('data-theme') === 'green'"));
    EXPECT_EQ(host.eval("return document.querySelector('[data-view]').getAttribute('data-view');"), "grid");
    host.eval("document.querySelector('button[title=\"設定\"]').click(); return null;");
    // The theme buttons must exist before the next script runs, because `find` would otherwise
    // return undefined and the click on it would throw.
    ASSERT_TRUE(host.wait_until(
        "[...document.querySelectorAll('[aria-pressed]')].some((b) => b.textContent.trim() === 'Blue')"));
    host.eval(
        "[...document.querySelectorAll('[aria-pressed]')].find((b) => b.textContent.trim() === 'Blue').click();"
        "return null;");
    ASSERT_TRUE(host.wait_until("document.documentElement.getAttribute('data-theme') === 'blue'"));
    // The exact text matters: two-space indentation, and no view mode added, although the page is
    // showing one that the file never named.
    const std::string stored = "{\n  \"settings\": {\n    \"theme\": \"blue\"\n  }\n}";
    // On timeout the last text read comes back, so the comparison fails with the real content in
    // its message; a file that does not exist counts as empty text.
    EXPECT_EQ(e2e::wait_for_data_file(host, "settings.json", [&](const std::string& text) { return text == stored; })
                  .value_or(""),
              stored);
}

}  // namespace
