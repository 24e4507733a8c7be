// The program's tray as a desktop's tray host uses it: the real application, its tray
// on the session bus, and a recording opener in place of the system's.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/app_configuration.hpp"
#include "config/page_assets.hpp"
#include "fw/services.hpp"
#include "fw/webkitgtk.hpp"
#include "lib/close_handling.hpp"
#include "lib/context_thread.hpp"
#include "lib/run.hpp"
#include "lib/tray.hpp"
#include "sni_peer.hpp"
#include "test_support/recording_services.hpp"
#include "test_support/temp_folder.hpp"

namespace {

using nlohmann::json;
using tray_test::FakeWatcher;
using tray_test::SniPeer;
using Strings = std::vector<std::string>;

// The labels of the two fixed items, "show the main window" and "quit". `click` finds items by
// exact label, so these must match the program's text.
const std::string kShow = "メイン画面を表示";
const std::string kQuit = "終了";

// One record of links.json in the form of a plain link. `json::array()` is spelled out because
// empty braces would give null rather than an empty list.
json link(std::string id, std::string name, std::string path, bool favourite = true) {
    return {{"id", id},          {"name", name},
            {"path", path},      {"category", ""},
            {"isPinned", false}, {"isFavorite", favourite},
            {"isGroup", false},  {"linkIds", json::array()}};
}

// A group is a link record with the flag set, members listed and an empty path. Members are plain
// ids, and may name a record that does not exist.
json group(std::string id, std::string name, Strings members, bool favourite = true) {
    json record = link(std::move(id), std::move(name), "", favourite);
    record["isGroup"] = true;
    record["linkIds"] = members;
    return record;
}

// Runs `task` on the main thread and waits for its value.
template <class Task>
auto on_main(const fw::AppHandle& app, Task task) {
    // `done` and `task` are captured by reference, which holds because `get` keeps this frame
    // alive until the task has run. The task must return a value, hence the `.ok()` at the end of
    // the tasks that hide or close the window.
    std::promise<decltype(task())> done;
    auto value = done.get_future();
    app.post([&] { done.set_value(task()); });
    return value.get();
}

bool main_visible(const fw::AppHandle& app) {
    return on_main(app, [&] { return app.get_window("main")->is_visible().value(); });
}

// Each test writes links.json if it needs one, then calls `run` with a client that plays the host
// and ends by quitting. Expectations on the opener's calls are checked after `run` has returned.
class TrayHost : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the program is built, so that its data folder lies in this test's temporary
        // folder.
        setenv("XDG_DATA_HOME", data_home_.path().c_str(), 1);
        auto opener = std::make_shared<test_support::RecordingOpener>();
        // The plain pointer is taken before the move empties `opener`. It stays valid because
        // `services_` keeps the recorder alive as long as the fixture, past the end of the
        // program.
        opener_ = opener.get();
        services_.opener = std::move(opener);
    }

    std::filesystem::path app_dir() const { return data_home_.path() / "com.tovrandel.app"; }

    void write_links(const json& links) const {
        // A test may write the file before the program has run for the first time, when the folder
        // does not exist yet.
        std::filesystem::create_directories(app_dir());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when this returns. It replaces the former content.
        std::ofstream(app_dir() / "links.json") << json{{"links", links}}.dump(2);
    }

    // Runs the program with `client` on a thread of its own, as a tray host would
    // reach it; gives the exit code.
    int run(const std::function<void(const fw::AppHandle&, SniPeer&)>& client) {
        auto app = tovrandel::make_app_builder(services_).build(
            tovrandel::create_context_on_thread(tovrandel::context_thread_body, tovrandel::config::page_assets()));
        if (!app) {
            ADD_FAILURE() << app.error();
            return -1;
        }
        // Made on this thread because its calls are served by the main context here, which
        // `run_and_return` keeps running below.
        FakeWatcher watcher;
        auto handle = app->handle();
        // The lambda refers to locals of this function; the join before the return keeps them
        // alive for as long as the thread uses them.
        std::thread host([&] {
            std::string item = watcher.wait_for_item();
            // Without a registration the client never runs, and so never quits. The exit here is
            // what lets `run_and_return` come back.
            if (item.empty()) {
                ADD_FAILURE() << "the tray never registered";
                handle.exit(1);
                return;
            }
            SniPeer peer(item);
            client(handle, peer);
        });
        // Blocks until the program ends, so the client has to end it, by clicking quit or through
        // `exit`.
        int code = app->run_and_return(tovrandel::handle_run_event);
        host.join();
        return code;
    }

    // Refreshes as `refresh_tray_menu` does and waits for the new layout.
    static void refresh(const fw::AppHandle& app, SniPeer& peer, int updates_so_far = 0) {
        // The load runs on a thread of its own and is not joined; the LayoutUpdated signal tells
        // that the new menu is in place.
        std::thread(tovrandel::load_favourites_for_tray, app).detach();
        // The peer counts updates over its whole life, so a second refresh in the same run has to
        // pass 1 in order to wait for the second signal.
        EXPECT_TRUE(peer.wait_layout_updates(updates_so_far + 1));
    }

    // No `settle` here: the further call would go to a program that is already ending.
    static void quit(SniPeer& peer) { EXPECT_TRUE(peer.click(kQuit, false)); }

    TempFolder data_home_{"tray-host"};
    test_support::RecordingOpener* opener_ = nullptr;
    fw::platform::Services services_;
};

TEST_F(TrayHost, StartsWithShowAndQuitAndARefreshWithoutLinksFileAddsTwoSeparators) {
    int code = run([&](const fw::AppHandle& app, SniPeer& peer) {
        EXPECT_EQ(peer.labels(), (Strings{kShow, kQuit}));
        refresh(app, peer);
        // Both separators are there even with no favourites between them.
        EXPECT_EQ(peer.labels(), (Strings{kShow, "---", "---", kQuit}));
        quit(peer);
    });
    EXPECT_EQ(code, 0);
}

TEST_F(TrayHost, ListsTheFirstTenFavouritesInFileOrder) {
    json links = json::array();
    // Records that are no favourites stand first and in the middle, to show that they are left out
    // and do not use up any of the ten places.
    links.push_back(link("n0", "not a favourite", "/n0", false));
    for (int i = 1; i <= 12; ++i) {
        // The third favourite is a group and takes a place like a link does. Twelve favourites are
        // written, so F11 and F12 must be cut off.
        links.push_back(i == 3 ? group("g3", "F3", {}) : link("f" + std::to_string(i), "F" + std::to_string(i), "/f"));
        if (i == 5) links.push_back(link("n5", "also not", "/n5", false));
    }
    write_links(links);
    int code = run([&](const fw::AppHandle& app, SniPeer& peer) {
        refresh(app, peer);
        EXPECT_EQ(peer.labels(),
                  (Strings{kShow, "---", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "---", kQuit}));
        quit(peer);
    });
    EXPECT_EQ(code, 0);
}

TEST_F(TrayHost, LinkItemsOpenTheirOwnPathAndGroupsTheMembersNowInTheFile) {
    // Only the path of "a" varies between the two versions. "b" and "inner" are no favourites, so
    // they are absent from the menu but can still be members of "g".
    auto links_with = [](const std::string& web_path) {
        return json::array({link("a", "A", web_path), link("b", "B", "/docs/b", false),
                            group("inner", "Inner", {"a"}, false), group("g", "G", {"b", "a", "inner", "missing", "b"}),
                            link("e", "Empty", "")});
    };
    write_links(links_with("https://a.example/"));
    int code = run([&](const fw::AppHandle& app, SniPeer& peer) {
        refresh(app, peer);
        EXPECT_EQ(peer.labels(), (Strings{kShow, "---", "A", "G", "Empty", "---", kQuit}));
        write_links(links_with("/changed/a"));  // changed without a refresh
        EXPECT_TRUE(peer.click("A"));
        EXPECT_TRUE(peer.click("G"));
        // The group's file is read off the main thread; its members open once it is in.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // One call from "A" and three from "G" make four. Waiting for them before "Empty" is
        // clicked fixes the order of the calls; on a timeout the comparison at the end fails.
        while (opener_->calls().size() < 4 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(peer.click("Empty"));
        quit(peer);
    });
    EXPECT_EQ(code, 0);
    // "G" lists b, a, inner, missing and b. The nested group and the unknown id are skipped, the
    // repeated b opens twice, and a has its changed path. An empty path still reaches the opener,
    // as "path ".
    EXPECT_EQ(opener_->calls(),
              (Strings{"url https://a.example/", "path /docs/b", "path /changed/a", "path /docs/b", "path "}));
}

TEST_F(TrayHost, AGroupPickedWhileTheFileIsBrokenOpensNothing) {
    write_links(json::array({group("g", "G", {"b"}), link("b", "B", "/b")}));
    int code = run([&](const fw::AppHandle& app, SniPeer& peer) {
        refresh(app, peer);
        // Cut off in the middle of the array, so it does not parse. The menu was built from the
        // earlier file and still offers "G".
        std::ofstream(app_dir() / "links.json") << "{\"links\": [";
        // True means only that the label was found; that nothing opened is checked after the run.
        EXPECT_TRUE(peer.click("G"));
        quit(peer);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(opener_->calls().empty());
}

// Runs the menu client built on the panels' library against `bus_name`; gives its exit
// status and what it printed.
std::pair<int, Strings> run_dbusmenu_client(const std::string& bus_name, Strings actions) {
    // The entries point into `bus_name` and `actions`, which both live until the child has ended.
    // The list must close with a null pointer.
    std::vector<char*> argv{const_cast<char*>(DBUSMENU_CLIENT), const_cast<char*>(bus_name.c_str()),
                            const_cast<char*>("/MenuBar")};
    for (auto& action : actions) argv.push_back(action.data());
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint wait_status = 0;
    GError* error = nullptr;
    // Blocks until the child ends. That works from the host thread, as the main thread goes on
    // answering the child's calls meanwhile.
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, nullptr, &wait_status,
                      &error)) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return {-1, {}};
    }
    Strings lines;
    std::string text = out ? out : "";
    g_free(out);
    // Takes only lines that end in a newline: "a\nb\n" gives "a" and "b", and text after the last
    // newline is dropped.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // A child that was ended by a signal has no exit status and is reported as -1.
    return {WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, lines};
}

TEST_F(TrayHost, APanelLibraryClientReadsTheMenuAndItsClicksOpenLinksAGroupShowAndQuit) {
    // Only "g" and "a" are favourites, so the menu shows these two in file order, while "g" also
    // reaches the unlisted "b" and "c".
    write_links(json::array({group("g", "朝のセット", {"b", "c", "a"}), link("a", "fav 1", "https://a.example/"),
                             link("b", "fav_2", "/docs/b", false), link("c", "C", "/docs/c", false)}));
    std::pair<int, Strings> labels;
    std::pair<int, Strings> clicks;
    std::pair<int, Strings> stale;
    bool shown = false;
    int code = run([&](const fw::AppHandle& app, SniPeer& peer) {
        refresh(app, peer);
        // Hidden first, so that `shown` can be true only through the click on the show item.
        on_main(app, [&] { return app.get_window("main")->hide().ok(); });
        labels = run_dbusmenu_client(peer.bus_name(), {"show", "labels"});
        clicks = run_dbusmenu_client(peer.bus_name(), {"click", "fav 1", "click", "朝のセット", "click", kShow});
        shown = main_visible(app);
        // A label that is not in the menu makes the client exit with 1, which shows that its 0 for
        // the other clicks means they were found.
        stale = run_dbusmenu_client(peer.bus_name(), {"click", "no such item"});
        auto quit = run_dbusmenu_client(peer.bus_name(), {"click", kQuit});
        EXPECT_EQ(quit.first, 0);
        if (quit.first != 0) app.exit(1);  // rather than wait for a quit that never comes
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(labels, (std::pair<int, Strings>{0, {kShow, "---", "朝のセット", "fav 1", "---", kQuit}}));
    EXPECT_EQ(clicks.first, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(stale.first, 1);
    // The first entry comes from "fav 1" itself, the other three from the group, in the order of
    // its members b, c, a.
    EXPECT_EQ(opener_->calls(),
              (Strings{"url https://a.example/", "path /docs/b", "path /docs/c", "url https://a.example/"}));
}

TEST_F(TrayHost, TheIconComesAtThePanelSizesWithTheWindowIconAt32) {
    std::vector<std::int32_t> sizes;
    std::vector<std::uint8_t> at_32;
    int code = run([&](const fw::AppHandle&, SniPeer& peer) {
        GVariant* pixmaps = peer.item_property("IconPixmap");
        ASSERT_NE(pixmaps, nullptr);
        for (gsize i = 0; i < g_variant_n_children(pixmaps); ++i) {
            std::int32_t width = 0;
            std::int32_t height = 0;
            GVariant* bytes = nullptr;
            g_variant_get_child(pixmaps, i, "(ii@ay)", &width, &height, &bytes);
            gsize size = 0;
            const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
            EXPECT_EQ(width, height);
            // Four bytes a pixel with no padding between rows: 32 x 32 gives 4096.
            EXPECT_EQ(size, std::size_t(width) * height * 4) << width;
            sizes.push_back(width);
            // The copy is needed because `data` is gone once `bytes` is released below.
            if (width == 32) at_32.assign(data, data + size);
            g_variant_unref(bytes);
        }
        g_variant_unref(pixmaps);
        quit(peer);
    });
    EXPECT_EQ(code, 0);
    // The order counts as well: the sizes come smallest first, each once.
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{16, 22, 24, 32, 48, 64, 128}));
    // The 32-pixel one is the default window icon, reordered from RGBA to ARGB.
    auto icon = tovrandel::config::default_window_icon();
    // Stops here if the sizes differ, as the loop reads both buffers with the same index.
    ASSERT_EQ(at_32.size(), icon.rgba.size());
    for (std::size_t i = 0; i < at_32.size(); i += 4) {
        ASSERT_EQ((std::vector<std::uint8_t>{at_32[i], at_32[i + 1], at_32[i + 2], at_32[i + 3]}),
                  (std::vector<std::uint8_t>{icon.rgba[i + 3], icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2]}))
            << "pixel " << i / 4;
    }
}

TEST_F(TrayHost, HostActivationShowsAndFocusesMainWhileTheContextMenuDoesNot) {
    int code = run([&](const fw::AppHandle& app, SniPeer& peer) {
        // With the window hidden first, finding it visible later can only be the effect of the
        // activation.
        on_main(app, [&] { return app.get_window("main")->hide().ok(); });
        peer.call_item("ContextMenu");
        EXPECT_FALSE(main_visible(app));
        peer.call_item("Activate");
        EXPECT_TRUE(main_visible(app));
        EXPECT_TRUE(on_main(app, [&] {
            // The focus request has been made to the window system once the window is mapped.
            return bool(gtk_widget_get_mapped(GTK_WIDGET(fw::webkitgtk::gtk_window(*app.get_window("main")))));
        }));
        // Hidden again, so that the click on the show item is tested apart from the activation.
        on_main(app, [&] { return app.get_window("main")->hide().ok(); });
        EXPECT_TRUE(peer.click(kShow));
        EXPECT_TRUE(main_visible(app));
        quit(peer);
    });
    EXPECT_EQ(code, 0);
}

TEST_F(TrayHost, ClosingMainHidesItAfterSavingItAsVisibleAndQuitStillEndsTheProgram) {
    int code = run([&](const fw::AppHandle& app, SniPeer& peer) {
        // The close request itself succeeds although the window survives it: the next two checks
        // find the window still there, but hidden.
        EXPECT_TRUE(on_main(app, [&] { return app.get_window("main")->close().ok(); }));
        EXPECT_TRUE(on_main(app, [&] { return app.get_window("main").has_value(); }));
        EXPECT_FALSE(main_visible(app));
        EXPECT_EQ(peer.labels(), (Strings{kShow, kQuit}));  // the tray stays

        std::ifstream state_file(app_dir() / ".window-state.json");
        // Parsing with exceptions off turns a missing or broken file into a value that is no
        // object. `saved` is then empty, and the checks fail with a message instead of throwing.
        json state = json::parse(state_file, nullptr, false);
        json saved = state.is_object() ? state.value("main", json::object()) : json::object();
        for (const char* key : {"x", "y", "width", "height", "maximized", "decorations", "fullscreen"}) {
            EXPECT_TRUE(saved.contains(key)) << key << " in " << state.dump();
        }
        // The window is hidden by now, so true shows that the state was saved before the hiding.
        // The default of false makes a missing key fail too.
        EXPECT_EQ(saved.value("visible", false), true) << state.dump();
        // Ends the program even though a close of the main window is turned into hiding it.
        quit(peer);
    });
    EXPECT_EQ(code, 0);
}

TEST(HandleRunEvent, PreventsOnlyTheCloseOfMain) {
    // The program is built but its loop never runs; the handler is called directly with events
    // made by hand.
    auto app = tovrandel::make_app_builder().build(
        tovrandel::create_context_on_thread(tovrandel::context_thread_body, tovrandel::config::page_assets()));
    ASSERT_TRUE(app.ok()) << app.error();
    struct Case {
        std::string label;
        bool prevented;
    };
    // "Main" shows that the label is compared with regard to case.
    for (const auto& [label, prevented] : {Case{"main", true}, Case{"Main", false}, Case{"other", false}}) {
        // The event shares this flag with the test, so a handler that prevents the close can be
        // seen here; each case starts from a fresh false.
        auto flag = std::make_shared<bool>(false);
        fw::RunEvent event = fw::run_event::WindowEvent{label, fw::run_event::CloseRequested(flag)};
        tovrandel::handle_run_event(app->handle(), event);
        EXPECT_EQ(*flag, prevented) << label;
    }
}

}  // namespace
