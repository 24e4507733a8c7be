// Opening, copying and the CSV round trip, driven through the page's own buttons in WebKitGTK.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "harness.hpp"
#include "page_driver.hpp"

namespace {

using e2e::Host;
using nlohmann::json;
using namespace std::chrono_literals;

// Finds a table row by its name and clicks its button with the given text or label.
constexpr const char* kClickScript = R"js(
    const row = [...document.querySelectorAll('tbody tr')].find((tr) => tr.querySelector('td')?.textContent.trim() === name);
    const button = row && [...row.querySelectorAll('button')].find((b) => b.textContent.trim() === label || b.getAttribute('aria-label') === label);
    if (!button) throw new Error(`no button ${label} in row ${name}`);
    button.click();
    return null;)js";

using e2e::with_links;

// Any cell may hold the name. Dumping it as JSON yields a quoted script string, so names with
// quotes or line breaks stay intact.
void wait_for_row(Host& host, const std::string& name) {
    host.wait_for_page();
    ASSERT_TRUE(host.wait_until(
        "[...document.querySelectorAll('tbody tr td')].some((td) => td.textContent.trim() === " + json(name).dump() +
        ")"));
}

// kClickScript uses `name` and `label` without declaring them, so both are defined in front of it.
// The row must be present already, hence wait_for_row first; a missing row or button throws in the
// page.
void click(Host& host, const std::string& name, const std::string& label) {
    host.eval("const name = " + json(name).dump() + "; const label = " + json(label).dump() + ";" + kClickScript);
}

// Lets half a second pass in the page, so that a surplus open or notification is recorded before a
// test checks exact counts.
void settle(Host& host) { ASSERT_TRUE(host.wait_until("new Promise((done) => setTimeout(() => done(true), 500))")); }

// A record without "arg" yields an empty string, which keeps the result as long as the record list
// and lets a comparison notice it.
std::vector<std::string> args_of(const std::vector<json>& records) {
    std::vector<std::string> args;
    for (const auto& record : records) args.push_back(record.value("arg", ""));
    return args;
}

// Tells a file that cannot be opened (nullopt) from an empty one (an empty string). Binary mode
// keeps the bytes as written.
std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's text once `done` holds for it (files are written while the test reads them); the last text read otherwise.
std::optional<std::string> wait_for_file(const std::filesystem::path& path,
                                         const std::function<bool(const std::string&)>& done) {
    std::optional<std::string> text;
    // A hundred tries 100 ms apart make about ten seconds. A half-written file fails `done` and is
    // read again; after the last try the caller still gets the text, so its own assertion can show
    // the difference.
    for (int i = 0; i < 100; ++i) {
        text = read_file(path);
        if (text && done(*text)) break;
        std::this_thread::sleep_for(100ms);
    }
    return text;
}

std::size_t stored_link_count(const std::string& text) {
    // Parsing without exceptions turns incomplete text into a discarded value, which is no object
    // and counts as 0. `stored` is not const because looking up a missing "links" inserts null,
    // which is no array and also gives 0.
    json stored = json::parse(text, nullptr, false);
    return stored.is_object() && stored["links"].is_array() ? stored["links"].size() : 0;
}

TEST(PageActions, FailedOpenShowsAnErrorNotification) {
    Host host(with_links(json::array({e2e::link_record("id-a", "Broken", "/links/does-not-exist.txt")})));
    wait_for_row(host, "Broken");
    click(host, "Broken", "開く");
    // The error notice follows the attempt to open, so once it is recorded the opener's record can
    // be read without another wait.
    ASSERT_TRUE(host.wait_for_records("notifier", 1));
    auto notices = host.records_of("notifier");
    EXPECT_EQ(notices[0]["title"], "エラー");
    EXPECT_EQ(notices[0]["body"], "パスを開けませんでした: No such file or directory (os error 2)");
    EXPECT_EQ(args_of(host.records_of("opener")), std::vector<std::string>{"/links/does-not-exist.txt"});
}

TEST(PageActions, GroupOpensMembersInListOrderPastAFailingOne) {
    Host host(with_links(json::array({
        e2e::link_record("id-a", "A", "/links/a.txt"),
        e2e::link_record("id-b", "B", "/links/does-not-exist.txt"),
        e2e::link_record("id-c", "C", "/links/c.txt"),
        e2e::link_record("id-g", "Trio", "",
                         {{"isGroup", true}, {"category", "Group"}, {"linkIds", {"id-c", "id-b", "id-a"}}}),
    })));
    wait_for_row(host, "Trio");
    click(host, "Trio", "一括起動");
    // The members are named as c, b, a but must open as a, b, c, their order in the list. The
    // failing b stands in the middle, so c being opened proves that the failure did not end the
    // run.
    ASSERT_TRUE(host.wait_for_records("opener", 3));
    // The wait above returns at the third open; a fourth one or a second notice would come later.
    settle(host);
    EXPECT_EQ(args_of(host.records_of("opener")),
              (std::vector<std::string>{"/links/a.txt", "/links/does-not-exist.txt", "/links/c.txt"}));
    auto notices = host.records_of("notifier");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]["title"], "エラー");
}

TEST(PageActions, CopyPutsThePathOnTheClipboardAndSaysSo) {
    Host host(with_links(json::array({e2e::link_record("id-a", "Notes", "/home/me/notes.md")})));
    wait_for_row(host, "Notes");
    click(host, "Notes", "コピー");
    ASSERT_TRUE(host.wait_for_records("notifier", 1));
    EXPECT_EQ(args_of(host.records_of("clipboard")), std::vector<std::string>{"/home/me/notes.md"});
    auto notice = host.records_of("notifier")[0];
    EXPECT_EQ(notice["title"], "コピー成功");
    EXPECT_EQ(notice["body"], "パスをクリップボードにコピーしました。");
}

TEST(PageActions, CsvExportedToTheChosenPathImportsBack) {
    const json links = json::array({
        e2e::link_record("3f2b8c1e-0a4d-4e5f-9b6a-7c8d9e0f1a2b", "He said \"yes\", then", "https://example.com/a,b",
                         {{"category", "Web"}, {"isFavorite", true}}),
        e2e::link_record(
            "b7e4d2c1-5f6a-4b8c-8d9e-0f1a2b3c4d5e", "作業", "",
            {{"isGroup", true}, {"category", "Group"}, {"linkIds", {"3f2b8c1e-0a4d-4e5f-9b6a-7c8d9e0f1a2b", "gone"}}}),
    });
    Host host(with_links(links));
    wait_for_row(host, "作業");
    // Beside the data home rather than in it, so the export stays apart from the files the program
    // keeps there.
    const auto target = host.data_home().parent_path() / "links_backup.csv";

    host.eval("document.querySelector('button[title=\"設定\"]').click(); return null;");
    ASSERT_TRUE(host.wait_until(
        "[...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'CSVエクスポート')"));
    auto press_button = [&](const std::string& label) {
        host.eval("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === " +
                  json(label).dump() + ").click(); return null;");
    };

    // The answer has to be queued before the click, because the click is what raises the dialog.
    host.queue_dialog_answers({target.string()});
    press_button("CSVエクスポート");
    // The header is bare while every field of a record is quoted, with inner quotes doubled. Flags
    // become 0 or 1, member ids are joined by a semicolon, "gone" is kept although no such record
    // exists, and no line break ends the text.
    const std::string expected =
        "ID,名称,カテゴリー,パス,ピン留め,お気に入り,グループフラグ,リンクIDリスト\n"
        "\"3f2b8c1e-0a4d-4e5f-9b6a-7c8d9e0f1a2b\",\"He said \"\"yes\"\", "
        "then\",\"Web\",\"https://example.com/a,b\",\"0\",\"1\",\"0\",\"\"\n"
        "\"b7e4d2c1-5f6a-4b8c-8d9e-0f1a2b3c4d5e\",\"作業\",\"Group\",\"\",\"0\",\"0\",\"1\",\"3f2b8c1e-0a4d-4e5f-9b6a-"
        "7c8d9e0f1a2b;gone\"";
    auto text = wait_for_file(target, [&](const std::string& written) { return written == expected; });
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, expected);
    auto save = host.records_of("dialog").at(0);
    EXPECT_EQ(save["op"], "save");
    EXPECT_EQ(save["options"]["defaultPath"], "links_backup.csv");
    EXPECT_EQ(save["options"]["filters"], json::parse(R"([{"name": "CSV", "extensions": ["csv"]}])"));

    host.queue_dialog_answers({target.string()});
    press_button("CSVインポート");
    // Importing adds to the list instead of replacing or merging: two stored records and two
    // imported ones make four rows.
    ASSERT_TRUE(host.wait_until("document.querySelectorAll('tbody tr').length === 4"));
    // The rows can appear before the file is written, so the file is awaited separately.
    auto written = wait_for_file(host.data_dir() / "links.json",
                                 [](const std::string& text) { return stored_link_count(text) == 4; });
    ASSERT_TRUE(written.has_value());
    json stored = json::parse(*written);
    ASSERT_EQ(stored["links"].size(), 4u);
    // The imported records follow the originals, at indexes 2 and 3. Each must have a new id; the
    // old id is then put back so that one comparison covers all other fields. For the group this
    // includes linkIds, which still name the original member and "gone", not the new ids.
    for (std::size_t i = 0; i < 2; ++i) {
        json imported = stored["links"][i + 2];
        EXPECT_NE(imported["id"], links[i]["id"]);
        imported["id"] = links[i]["id"];
        EXPECT_EQ(imported, links[i]);
    }
    // Dialog records add up over the test: index 0 was the save, index 1 is the import's open.
    auto open = host.records_of("dialog").at(1);
    EXPECT_EQ(open["op"], "open");
    EXPECT_EQ(open["options"]["multiple"], false);
}

}  // namespace
