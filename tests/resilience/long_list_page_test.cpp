// The page with ten thousand links: the list is drawn, scrolls, filters as the user types
// and opens a link.

#include <gtest/gtest.h>

#include "harness.hpp"
#include "link_documents.hpp"

namespace {

using namespace std::chrono_literals;

// Names "link 0" to "link 9999", each a web address of its own.
tovrandel::LinkList ten_thousand_links() {
    auto links = resilience::numbered_links("link", 10'000, 0);
    for (std::size_t i = 0; i < links.size(); ++i) links[i].path = "https://example.test/link/" + std::to_string(i);
    return links;
}

// An expression that runs `body` with page helpers at hand: `area`, the scrolling list area
// around the table, and `names()`, the names of its drawn rows.
std::string with_list(const std::string& body) {
    return R"((() => {
        const table = document.querySelector('table');
        const scrolls = (e) => ['auto', 'scroll'].includes(getComputedStyle(e).overflowY);
        let area = table && table.parentElement;
        while (area && !scrolls(area)) area = area.parentElement;
        const names = () => [...document.querySelectorAll('tbody tr')].map((row) => row.cells[0].textContent.trim());
        )" +
           body + "\n})()";
}

TEST(LongListPage, TenThousandLinksScrollFilterAndOpen) {
    e2e::Host host(e2e::HostOptions::with_files({{"links.json", resilience::store_document(ten_thousand_links())}}));
    host.wait_for_page();
    ASSERT_TRUE(host.wait_until(with_list("return names().includes('link 0');"), 30s))
        << host.eval("return document.body.innerText.slice(0, 500);");

    // The list area is as tall as all ten thousand rows and scrolls to the middle of the list.
    const auto scrolled = host.eval("return " + with_list(R"(
        if (!area) return null;
        const fullHeight = area.scrollHeight > 100 * area.clientHeight;
        area.scrollTop = area.scrollHeight / 2;
        return { fullHeight, scrollTop: area.scrollTop };)") +
                                    ";");
    ASSERT_FALSE(scrolled.is_null()) << "no scrolling list area";
    EXPECT_TRUE(scrolled["fullHeight"].get<bool>());
    EXPECT_GT(scrolled["scrollTop"].get<double>(), 0);
    EXPECT_TRUE(host.wait_until(with_list(R"(
        return names().some((name) => { const n = Number(name.split(' ')[1]); return n > 4000 && n < 6000; });)"),
                                10s))
        << host.eval("return " + with_list("return names();") + ";");

    // "link 999" and "link 9990" to "link 9999".
    host.eval(R"(
        const search = document.querySelector('#search');
        search.value = 'LINK 999';
        search.dispatchEvent(new Event('input', { bubbles: true }));)");
    EXPECT_TRUE(host.wait_until(
        with_list("return names().length === 11 && names().every((n) => n.startsWith('link 999'));"), 10s))
        << host.eval("return " + with_list("return names();") + ";");

    const auto opened = host.eval(R"(
        const row = [...document.querySelectorAll('tbody tr')].find((r) => r.cells[0].textContent.trim() === 'link 9999');
        const button = row && [...row.querySelectorAll('button')].find((b) => b.textContent.includes('ブラウザ'));
        if (!button) return false;
        button.click();
        return true;)");
    ASSERT_TRUE(opened.get<bool>()) << "no open button on the row of link 9999";
    ASSERT_TRUE(host.wait_for_records("opener", 1));
    const auto records = host.records_of("opener");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["op"], "open_url");
    EXPECT_EQ(records[0]["arg"], "https://example.test/link/9999");
}

}  // namespace
