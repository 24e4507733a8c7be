// Files the page cannot take: they are named on the screen, never written over, and a repaired
// file is read before the next change.

#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include <gtest/gtest.h>

#include "page_driver.hpp"

namespace {

using e2e::Host;
using e2e::HostOptions;
using nlohmann::json;
using namespace std::chrono_literals;

// The fixed start of the notice for a refused change; the reason follows it, so the tests compare
// only this prefix.
const std::string kRefused = "リンクのリストを変更できませんでした: ";

json five_records() {
    json links = json::array();
    for (int i = 1; i <= 5; ++i)
        links.push_back(
            e2e::link_record("s" + std::to_string(i), "Saved " + std::to_string(i), "/srv/" + std::to_string(i)));
    return links;
}

// The temporary stream is closed at the end of the statement, so the whole text is in the file
// before the next step of the test runs.
void write_data_file(const Host& host, const std::string& name, const std::string& text) {
    std::ofstream(host.data_dir() / name, std::ios::binary | std::ios::trunc) << text;
}

// A JavaScript expression without "return" or a semicolon, so callers can wait for it, negate it
// with "!" or read a member of it.
std::string banner(const std::string& file) {
    return "document.querySelector('[role=alert][data-file=\"" + file + "\"]')";
}

// The banner's text once it shows, or "" when it does not come.
std::string banner_text(Host& host, const std::string& file) {
    if (!host.wait_until(banner(file))) return "";
    return host.eval("return " + banner(file) + ".textContent;");
}

TEST(UnreadableFiles, ABrokenListIsShownKeptAndLoadedBeforeTheNextChangeOnceRepaired) {
    const json stored = five_records();
    std::string broken = json{{"links", stored}}.dump(2);
    // The records hold "[" and "]" of their own in linkIds, but the last "]" in the text is the
    // one closing the whole list.
    broken.insert(broken.rfind(']'), ",");  // a stray comma after the last record
    Host host(HostOptions::with_files({{"links.json", broken}}));
    e2e::wait_for_toolbar(host);

    const std::string text = banner_text(host, "links.json");
    EXPECT_NE(text.find("リンクのリストのファイル「links.json」を読み込めませんでした"), std::string::npos) << text;
    EXPECT_NE(text.find("cannot parse"), std::string::npos) << text;

    e2e::add_through_toolbar(host, "New", "https://new.example.com/");
    ASSERT_TRUE(host.wait_for_records("notifier", 1));
    auto notice = host.records_of("notifier")[0];
    EXPECT_EQ(notice["title"], "エラー");
    // rfind with position 0 tests only the start of the text, so 0 means the notice begins with
    // the prefix.
    EXPECT_EQ(notice["body"].get<std::string>().rfind(kRefused, 0), 0u) << notice;
    EXPECT_EQ(e2e::field_value(host, "#name"), "New") << "the form keeps what was typed";
    e2e::pause(host, 300ms);
    // Compared as raw text: even a tidied copy of the broken file would count as written over.
    EXPECT_EQ(host.read_data_file("links.json"), broken);
    EXPECT_TRUE(e2e::shown_ids(host).empty());

    // The user repairs the file; the next change reads it first and then adds to it.
    write_data_file(host, "links.json", json{{"links", stored}}.dump(2));
    // The form still holds "New", so pressing the button again repeats the refused change.
    e2e::click_text(host, "追加");
    // Six records mean the page took the five from the repaired file first. Had it added to the
    // empty list it was showing, the file would hold one.
    auto saved = e2e::wait_for_links_file(host, [](const json& links) { return links.size() == 6; });
    ASSERT_TRUE(saved.has_value());
    json links = json::parse(*saved)["links"];
    ASSERT_EQ(links.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(links[i], stored[i]);
    EXPECT_EQ(links[5]["name"], "New");
    // The banner goes away once the file has been read, without a restart.
    EXPECT_TRUE(host.wait_until("!" + banner("links.json")));
    EXPECT_TRUE(e2e::wait_for_shown(host, {"s1", "s2", "s3", "s4", "s5", links[5]["id"].get<std::string>()}));
}

// Whatever `links` holds, a file the page cannot take as a list of records stays as it is.
TEST(UnreadableFiles, ListsOfTheWrongKindOrDepthAreNamedAndLeftUntouched) {
    struct Case {
        std::string name, text, reason;
    };
    const std::vector<Case> cases = {
        {"text", R"({"links": "abc"})", "テキスト"},
        {"number", R"({"links": 5})", "数値"},
        {"object", R"({"links": {"id": "a"}})", "オブジェクト"},
        {"nulls", R"({"links": [null, {"id": "a"}]})", "リンクでない項目"},
        {"deep", "{\"links\": " + std::string(100000, '[') + std::string(100000, ']') + "}", "nested deeper than 512"},
    };
    // A host for each case, so a banner or notice left by one file cannot satisfy the check for
    // the next.
    for (const auto& [name, text, reason] : cases) {
        Host host(HostOptions::with_files({{"links.json", text}}));
        e2e::wait_for_toolbar(host);
        const std::string shown = banner_text(host, "links.json");
        EXPECT_NE(shown.find(reason), std::string::npos) << name << ": " << shown;

        // Adding a link is what would tempt the page to write. The notice shows that the change
        // was refused, and the comparison below that the file was left alone.
        e2e::add_through_toolbar(host, "New", "/srv/new");
        EXPECT_TRUE(host.wait_for_records("notifier", 1)) << name;
        e2e::pause(host, 300ms);
        EXPECT_EQ(host.read_data_file("links.json"), text) << name;
        EXPECT_FALSE(host.wait_exit(0ms).has_value()) << name << ": the program still runs";
    }
}

// FIFOs and devices are refused at once: the page, the tray and the window's close keep working,
// and none of the files is replaced.
TEST(UnreadableFiles, SpecialFilesNeitherFreezeTheProgramNorAreReplaced) {
    const auto home = e2e::make_temp_dir("e2e-special");
    const auto folder = home / "com.tovrandel.app";
    std::filesystem::create_directories(folder);
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, which nobody
    // does here, so a plain open would hang the program.
    ASSERT_EQ(::mkfifo((folder / "links.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / ".window-state.json").c_str(), 0600), 0);
    // Reading /dev/zero never comes to an end, and the link checks that the target's kind is what
    // counts.
    std::filesystem::create_symlink("/dev/zero", folder / "settings.json");
    HostOptions options;
    options.data_home = home;
    {
        // The host lives in a block of its own, so it is gone before the files are examined and
        // anything it writes while ending is seen too.
        Host host(options);
        e2e::wait_for_toolbar(host);
        EXPECT_NE(banner_text(host, "links.json").find("it is not a regular file"), std::string::npos);
        EXPECT_NE(banner_text(host, "settings.json").find("it is not a regular file"), std::string::npos);
        // Goes to the store directly, past the page's own handling, to show that the host side
        // refuses the file as well. Both outcomes are turned into text for the check.
        json answer = host.eval(
            "return window.__TOVRANDEL_IPC__.invoke('plugin:store|load', {path: 'links.json'})"
            ".then(() => 'loaded', (e) => String(e));");
        EXPECT_NE(answer.get<std::string>().find("not a regular file"), std::string::npos) << answer;
        EXPECT_TRUE(e2e::tray_revision(host.pid()).has_value()) << "the tray answers";

        e2e::click(host, "[aria-label=\"ボタン表示\"]");
        EXPECT_TRUE(host.wait_for_records("notifier", 1)) << "a settings change is refused";
        // Closing is tested because the window state file is a FIFO too, so saving the state must
        // not block.
        host.close_window();
        e2e::pause(host, 300ms);
    }
    // Saving by writing a new file and renaming it over the old one would leave a regular file
    // here. is_symlink looks at the link itself and not at the device behind it.
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "links.json"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / ".window-state.json"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "settings.json"));
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

// A value nested past the limit never reaches the file, so no save can write a deep document.
TEST(UnreadableFiles, TheStoreRefusesDeepValuesFromThePageAndKeepsTheFile) {
    auto options = e2e::with_links(five_records());
    const std::string stored = options.files["links.json"];
    Host host(options);
    e2e::wait_for_toolbar(host);
    // The script starts with [] as level 1 and wraps it depth - 1 times. A value of exactly 512
    // levels is already too deep, because as the member "links" of the stored object it would make
    // a document of 513.
    for (int depth : {512, 10000}) {
        json answer = host.eval(
            "const ipc = window.__TOVRANDEL_IPC__;"
            "let value = []; for (let i = 1; i < " +
            std::to_string(depth) +
            "; ++i) value = [value];"
            "const rid = await ipc.invoke('plugin:store|load', {path: 'links.json'});"
            "const set = await ipc.invoke('plugin:store|set', {rid, key: 'links', value}).then(() => 'set', (e) => "
            "String(e));"
            "await ipc.invoke('plugin:store|save', {rid});"
            "return set;");
        // The script saves even after the refused set, so the unchanged file below shows that the
        // value did not stay behind in the store's memory either.
        EXPECT_NE(answer.get<std::string>().find("nested deeper than"), std::string::npos) << depth << ": " << answer;
        auto now = host.read_data_file("links.json");
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(*now, stored) << depth;
        std::cout << "depth " << depth << ": " << answer.get<std::string>() << "; links.json " << now->size()
                  << " bytes\n";
    }
}

}  // namespace
