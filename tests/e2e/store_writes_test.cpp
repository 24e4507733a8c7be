// What the page writes to links.json and when it asks the host to refresh the tray menu.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "page_driver.hpp"

namespace {

using e2e::Host;
using nlohmann::json;
using namespace std::chrono_literals;

// The fixed 4 is the version digit and [89ab] the variant digit of a random UUID. Only lower-case
// digits match.
const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// The stored text is what parsing and two-space pretty-printing give back: sorted members, no final line break.
void expect_file_form(const std::string& text) {
    // nlohmann::json keeps object members sorted by key, so other orders, indents or escapes in
    // the stored text make the two sides differ. Text that is not JSON throws and fails the test
    // as well.
    EXPECT_EQ(text, json::parse(text).dump(2));
    EXPECT_NE(text.back(), '\n');
}

TEST(StoreWrites, AddedLinkIsStoredInFileFormAndTheTrayIsRefreshed) {
    Host host;
    // The page refreshes the tray once after loading. The baseline is taken after that, or this
    // first refresh would be mistaken for the one caused by the new link.
    const auto revision = e2e::revision_after_first_refresh(host);
    e2e::add_through_toolbar(host, "社内 \"ポータル\"", "https://portal.example.com/");

    auto text = e2e::wait_for_links_file(host, [](const json& links) { return links.size() == 1; });
    ASSERT_TRUE(text.has_value());
    expect_file_form(*text);
    EXPECT_NE(text->find("社内 \\\"ポータル\\\""), std::string::npos) << "only the quotation marks are escaped";
    json record = json::parse(*text)["links"][0];
    // The id is new on each run, so it is checked by its form and then removed. The rest is
    // compared as a whole record, which also catches a missing or an extra member.
    EXPECT_TRUE(std::regex_match(record.value("id", ""), kUuidV4)) << record["id"];
    record.erase("id");
    EXPECT_EQ(record, json({{"name", "社内 \"ポータル\""},
                            {"path", "https://portal.example.com/"},
                            {"category", "Web"},
                            {"isPinned", false},
                            {"isFavorite", false},
                            {"isGroup", false},
                            {"linkIds", json::array()}}));
    EXPECT_TRUE(e2e::wait_for_tray_after(host.pid(), revision).has_value());
}

TEST(StoreWrites, CategoryDefaultsByThePathsFirstFourLetters) {
    struct Case {
        std::string path, category, stored;
    };
    const std::vector<Case> cases = {
        {"https://example.com/", "", "Web"},   {"httpdocs/readme.txt", "", "Web"},
        {"HTTPS://EXAMPLE.COM/", "", "Local"}, {"C:\\data", "", "Local"},
        {"/srv/share", "", "Local"},           {"https://example.com/work", "仕事", "仕事"},
    };
    Host host;
    e2e::wait_for_toolbar(host);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        e2e::add_through_toolbar(host, "link " + std::to_string(i), cases[i].path, cases[i].category);
        // The path field is emptied once the form has taken the link; typing the next one earlier
        // could mix two entries.
        ASSERT_TRUE(host.wait_until("document.getElementById('path').value === ''"));
    }
    auto text = e2e::wait_for_links_file(host, [&](const json& links) { return links.size() == cases.size(); });
    ASSERT_TRUE(text.has_value());
    expect_file_form(*text);
    json links = json::parse(*text)["links"];
    ASSERT_EQ(links.size(), cases.size());
    std::set<std::string> ids;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(links[i]["name"], "link " + std::to_string(i)) << "appended in order";
        EXPECT_EQ(links[i]["path"], cases[i].path);
        EXPECT_EQ(links[i]["category"], cases[i].stored) << cases[i].path;
        ids.insert(links[i].value("id", ""));
    }
    // A set drops duplicates, so a repeated id would leave fewer than six.
    EXPECT_EQ(ids.size(), cases.size()) << "every record has its own id";
}

TEST(StoreWrites, EleventhFavouriteIsRefusedWithANoticeUntilOneIsCleared) {
    json links = json::array();
    // Nine links and the group below make ten favourites, exactly the limit, which shows that
    // groups count as well.
    for (int i = 0; i < 9; ++i)
        links.push_back(e2e::link_record("fav-" + std::to_string(i), "Fav " + std::to_string(i), "/srv/fav",
                                         {{"isFavorite", true}}));
    links.push_back(
        e2e::link_record("fav-group", "Fav group", "",
                         {{"isFavorite", true}, {"isGroup", true}, {"category", "Group"}, {"linkIds", {"fav-0"}}}));
    links.push_back(e2e::link_record("plain", "Plain", "/srv/plain"));
    auto options = e2e::with_links(links);
    const std::string stored = options.files["links.json"];
    Host host(options);
    const auto revision = e2e::revision_after_first_refresh(host);
    // The label says what a click would do, so this selector finds the star only while the link is
    // not a favourite. Below it serves both as the thing to click and as proof that nothing
    // changed.
    const std::string star = "tbody tr[data-id=\"plain\"] button[aria-label=\"お気に入りに追加\"]";
    ASSERT_TRUE(host.wait_until("document.querySelector(" + e2e::quoted(star) + ")"));

    e2e::click(host, star);
    ASSERT_TRUE(host.wait_for_records("notifier", 1));
    auto notice = host.records_of("notifier")[0];
    EXPECT_EQ(notice["title"], "お気に入り上限");
    EXPECT_EQ(notice["body"], "お気に入りは最大10件までです。既存のものを解除してから追加してください。");
    // A write or refresh that must not happen cannot be waited for, so the test leaves time for
    // one before it compares.
    e2e::pause(host, 500ms);
    EXPECT_EQ(host.read_data_file("links.json"), stored);
    EXPECT_EQ(e2e::tray_revision(host.pid()), revision);
    EXPECT_TRUE(host.wait_until("document.querySelector(" + e2e::quoted(star) + ")")) << "the star stays unmarked";

    // Clearing the group brings the count from ten to nine, so the next click makes "plain" the
    // tenth and is accepted.
    e2e::click(host, "tbody tr[data-id=\"fav-group\"] button[aria-label=\"お気に入り解除\"]");
    // The default of true makes a record without the member count as still marked, so only an
    // explicitly stored false ends the wait. The click on the star must not come before that.
    ASSERT_TRUE(e2e::wait_for_links_file(
        host, [](const json& links) { return !e2e::record_by_id(links, "fav-group").value("isFavorite", true); }));
    e2e::click(host, star);
    auto text = e2e::wait_for_links_file(
        host, [](const json& links) { return e2e::record_by_id(links, "plain").value("isFavorite", false); });
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(e2e::record_by_id(json::parse(*text)["links"], "plain").value("isFavorite", false));
    // Still the one notice from the refused click: the accepted one gives none.
    EXPECT_EQ(host.records_of("notifier").size(), 1u);
}

TEST(StoreWrites, GridDropReordersAndStoresWithoutATrayRefresh) {
    auto options = e2e::with_links(
        json::array({e2e::link_record("a", "A", "/srv/a"), e2e::link_record("b", "B", "/srv/b"),
                     e2e::link_record("c", "C", "/srv/c"), e2e::link_record("d", "D", "/srv/d")}));
    // Cards that can be dragged belong to the grid view, so the page has to start in it.
    options.files["settings.json"] = R"({"settings": {"viewMode": "grid"}})";
    Host host(options);
    const auto revision = e2e::revision_after_first_refresh(host);
    ASSERT_TRUE(e2e::wait_for_shown(host, {"a", "b", "c", "d"}));
    EXPECT_EQ(host.eval("return document.querySelector('li[data-id=\"a\"]').draggable;"), true);

    // Waits until the file holds exactly these ids in this order. The screen is checked
    // separately, since it can change before the file does.
    auto stored_ids = [&](const std::vector<std::string>& ids) {
        return e2e::wait_for_links_file(host, [&](const json& links) {
            std::vector<std::string> order;
            for (const auto& link : links) order.push_back(link.value("id", ""));
            return order == ids;
        });
    };
    // Towards the end it lands after the target, towards the start before it.
    e2e::drag_card(host, "a", "c");
    // Without "a" the list is b, c, d; placed after its target "c" it gives b, c, a, d. The second
    // drag takes "d" from the end and puts it before "b", giving d, b, c, a.
    EXPECT_TRUE(e2e::wait_for_shown(host, {"b", "c", "a", "d"}));
    ASSERT_TRUE(stored_ids({"b", "c", "a", "d"}));
    e2e::drag_card(host, "d", "b");
    EXPECT_TRUE(e2e::wait_for_shown(host, {"d", "b", "c", "a"}));
    auto text = stored_ids({"d", "b", "c", "a"});
    ASSERT_TRUE(text.has_value());
    expect_file_form(*text);

    // Longer than the second or so the page waits before its first refresh, so a refresh delayed
    // in the same way would be seen.
    e2e::pause(host, 1500ms);
    EXPECT_EQ(e2e::tray_revision(host.pid()), revision);
}

}  // namespace
