// The data facilities reached by a real page through the real command channel.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "channel_app.hpp"
#include "fw/window_state.hpp"
#include "test_support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every test runs in a fresh fixture, so it starts with an empty temporary folder of its own. Runs
// started from the same test share `options_`, and with it the data home: what one child saves
// there is found by the next child of that test.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip also returns from SetUp and keeps the test body from running, so no child
        // process is started without a display.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // The folder is only named here, not created; a test that wants a file in it before the
        // first run has to create the folders itself.
        options_.data_home = folder_.path() / "data";
    }

    // Runs the page script in a fresh application and gives its value.
    json page(const std::string& body) {
        // The report callback is handed on as `done`, so whatever the page function returns
        // becomes the report and then the return value of this method.
        auto report = channel_app::run(options_, [&body](const fw::AppHandle& app, const channel_app::Report& report) {
            channel_app::run_in_page(*app.get_window("main"), body, report);
        });
        // This does not stop the test: the caller goes on with a null value. Looking up a member
        // of that null gives null again, so the caller's own expectations fail too, but
        // `get<std::string>()` on it throws.
        EXPECT_TRUE(report.has_value()) << "the application ended without a report";
        return report.value_or(json());
    }

    TempFolder folder_;
    channel_app::Options options_;
};

TEST_F(ChannelTest, StoreLoadSetSaveAndGet) {
    // In the script, `fail` turns a promise into a text, 'resolved' or the error message, so that
    // a refusal arrives as an ordinary value instead of ending the page function.
    json result = page(R"js(
      const ipc = window.__FW_IPC__;
      const rid = await ipc.invoke('plugin:store|load', {path: 'links.json'});
      const again = await ipc.invoke('plugin:store|load', {path: 'links.json'});
      const before = await ipc.invoke('plugin:store|get', {rid, key: 'links'});
      await ipc.invoke('plugin:store|set', {rid, key: 'links', value: [{name: '日本', linkIds: [], category: 'Web'}]});
      await ipc.invoke('plugin:store|save', {rid});
      const after = await ipc.invoke('plugin:store|get', {rid, key: 'links'});
      const fail = (p) => p.then(() => 'resolved', (e) => String(e));
      return {rid, again, before, after,
              climbing: await fail(ipc.invoke('plugin:store|load', {path: '../links.json'})),
              unadmitted: await fail(ipc.invoke('plugin:store|keys', {rid}))};
    )js");
    EXPECT_TRUE(result["rid"].is_number()) << result;
    // Loading an open store again gives the same id, not a second store with its own values.
    EXPECT_EQ(result["again"], result["rid"]);
    // `get` answers with a pair of value and presence. The flag is what tells a key that is absent
    // from a key that holds null.
    EXPECT_EQ(result["before"], json::parse("[null, false]"));
    EXPECT_EQ(result["after"][1], true);
    EXPECT_NE(result["climbing"].get<std::string>().find("must not leave"), std::string::npos) << result;
    // The store does have a `keys` command; it is the access list of this application that turns
    // it away, before the store is asked.
    EXPECT_EQ(result["unadmitted"], "Command plugin:store|keys not allowed by ACL");
    // The comparison is on bytes, so the form of the file counts as well: two spaces of
    // indentation, members in byte order although the page sent `name` first, Japanese text
    // unescaped, and no newline at the end.
    EXPECT_EQ(read_bytes(channel_app::data_dir(options_) / "links.json"),
              "{\n  \"links\": [\n    {\n      \"category\": \"Web\",\n      \"linkIds\": [],\n"
              "      \"name\": \"日本\"\n    }\n  ]\n}");
}

TEST_F(ChannelTest, FsWritesReadsAndRefusesOutsideItsScope) {
    // The canonical path holds no symbolic links, so the scope pattern and the requested paths
    // agree even when the temporary folder is reached through one.
    fs::path root = fs::canonical(folder_.path());
    fs::create_directories(root / "allowed");
    // The scope has to be filled in before `page` is called, because the child is started with the
    // options as they are then.
    options_.fs_scope.allow.push_back({{"path", (root / "allowed" / "**").string()}});
    const std::string file = (root / "allowed" / "リンク.csv").string();
    const std::string outside = (root / "outside.csv").string();

    // Dumping a path as JSON gives a quoted and escaped literal that JavaScript reads as a string.
    // The file contents travel as the raw body of the write, which leaves the path to a header; it
    // is percent-encoded there because header values cannot carry characters such as リンク directly.
    // The raw C++ literal leaves `\r\n` and `\\` to JavaScript, so `same` also shows that line
    // ends and the backslash come back unchanged.
    json result = page(R"js(
      const ipc = window.__FW_IPC__;
      const file = )js" +
                       json(file).dump() + R"js(, outside = )js" + json(outside).dump() + R"js(;
      const text = 'name,path\r\n"名前","C:\\x"';
      await ipc.invoke('plugin:fs|write_text_file', new TextEncoder().encode(text),
                       {headers: {path: encodeURIComponent(file), options: '{}'}});
      const bytes = await ipc.invoke('plugin:fs|read_text_file', {path: file});
      const fail = (p) => p.then(() => 'resolved', (e) => String(e));
      return {same: new TextDecoder().decode(bytes) === text,
              exists: await ipc.invoke('plugin:fs|exists', {path: file}),
              stat: await ipc.invoke('plugin:fs|stat', {path: file}),
              write_outside: await fail(ipc.invoke('plugin:fs|write_text_file', new Uint8Array([65]),
                                                   {headers: {path: encodeURIComponent(outside)}})),
              read_outside: await fail(ipc.invoke('plugin:fs|read_text_file', {path: outside}))};
    )js");
    EXPECT_EQ(result["same"], true) << result;
    EXPECT_EQ(result["exists"], true);
    EXPECT_EQ(result["stat"]["isFile"], true);
    EXPECT_NE(result["write_outside"].get<std::string>().find("forbidden path"), std::string::npos) << result;
    EXPECT_NE(result["read_outside"].get<std::string>().find("forbidden path"), std::string::npos) << result;
    // The refusal has to come before the file is opened for writing, or an empty file would be
    // left behind.
    EXPECT_FALSE(fs::exists(outside));
}

// Three runs share one data home: the first sizes the window and saves, the second must come up
// with that geometry, and the third finds a broken file and must fall back to the window
// definition.
TEST_F(ChannelTest, WindowStateSavedAtOneRunIsRestoredAtTheNext) {
    auto geometry_of = [](const fw::Window& window) {
        auto geometry = window.outer_geometry().value();
        return json{{"x", geometry.x},
                    {"y", geometry.y},
                    {"width", geometry.width},
                    {"height", geometry.height},
                    {"visible", window.is_visible().value()}};
    };
    // Lets the display server apply the window requests before the value is taken.
    auto report_later = [](std::function<json()> value, const channel_app::Report& report) {
        // The task runs after the step has returned, so `value` and `report` are copied into it;
        // references to them would dangle by then.
        channel_app::after_milliseconds(400, [=] { report(value()); });
    };

    auto first = channel_app::run(options_, [&](const fw::AppHandle& app, const channel_app::Report& report) {
        auto window = *app.get_window("main");
        (void)window.set_size(520, 410);
        (void)window.set_position(30, 40);
        report_later(
            [=] {
                // The outcome goes into the report because this code runs in the child process,
                // where a failed expectation would not reach the test result of the parent.
                auto saved = fw::save_window_state(app, fw::window_state::StateFlags::all);
                json state = geometry_of(window);
                state["saved"] = saved.ok();
                return state;
            },
            report);
    });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)["saved"], true);
    EXPECT_EQ((*first)["width"], 520);

    const fs::path state_file = channel_app::data_dir(options_) / ".window-state.json";
    auto stored = json::parse(read_bytes(state_file));
    // The stored state is keyed by the window's label, here "main".
    EXPECT_EQ(stored["main"]["width"], 520);
    EXPECT_EQ(stored["main"]["visible"], true);

    // This step sets no size or position, so the geometry it reports comes from the state file or
    // from the window definition. The two can be told apart: 520 by 410 was saved, 640 by 480 is
    // defined.
    auto restored_run = [&] {
        return channel_app::run(options_, [&](const fw::AppHandle& app, const channel_app::Report& report) {
            auto window = *app.get_window("main");
            report_later([=] { return geometry_of(window); }, report);
        });
    };
    auto second = restored_run();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ((*second)["width"], 520);
    EXPECT_EQ((*second)["height"], 410);
    // The position is compared with what the first run reported, not with the requested 30 and 40,
    // since a window manager may place a window elsewhere.
    EXPECT_EQ((*second)["x"], (*first)["x"]);
    EXPECT_EQ((*second)["y"], (*first)["y"]);

    write_bytes(state_file, "{not json");
    auto third = restored_run();
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ((*third)["width"], 640) << "a malformed file gives the window definition's size";
    EXPECT_EQ((*third)["height"], 480);
}

// A state file that cannot be read or parsed is left as it is: the window opens with its
// definition's size and the save at a close is refused.
TEST_F(ChannelTest, WindowStateFileThatCannotBeReadIsNeverReplaced) {
    // No run has happened yet in this test, so the data folder is made by hand before a state file
    // can be put into it.
    const fs::path folder = channel_app::data_dir(options_);
    const fs::path state_file = folder / ".window-state.json";
    fs::create_directories(folder);
    // `make` puts the state file into one bad condition. It can count on the name being free,
    // because the loop removes the file at the end of each round.
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The first case is cut off in mid-object, while the 600 matched brackets are well-formed JSON
    // and can be refused for their depth alone. Where a width is given it is 300, so a window that
    // used the contents after all would not be 640 wide.
    const std::vector<Case> cases = {
        {"malformed", [&] { write_bytes(state_file, "{\"main\": {\"width\": 300,"); }},
        {"too deep", [&] { write_bytes(state_file, std::string(600, '[') + std::string(600, ']')); }},
        {"unreadable",
         [&] {
             write_bytes(state_file, R"({"main": {"width": 300, "height": 200}})");
             fs::permissions(state_file, fs::perms::none);
         }},
        {"fifo", [&] { ::mkfifo(state_file.c_str(), 0600); }},
    };
    for (const auto& [name, make] : cases) {
        if (std::string(name) == "unreadable" && ::geteuid() == 0) continue;  // root reads it anyway
        make();
        // The status is taken without following links and without opening the file, which matters
        // for the FIFO.
        auto before = fs::symlink_status(state_file);
        // Reading the FIFO here would wait for a writer, and a file without read permission cannot
        // be read at all. In both cases `bytes` stays empty and the comparison of contents further
        // down is left out; type and permissions are still compared.
        const std::string bytes = fs::is_regular_file(before) &&
                                          (before.permissions() & fs::perms::owner_read) != fs::perms::none
                                      ? read_bytes(state_file)
                                      : "";
        auto run = channel_app::run(options_, [&](const fw::AppHandle& app, const channel_app::Report& report) {
            auto window = *app.get_window("main");
            channel_app::after_milliseconds(400, [=] {
                auto saved = fw::save_window_state(app, fw::window_state::StateFlags::all);
                report({{"saved", saved.ok()}, {"width", window.outer_geometry().value().width}});
            });
        });
        ASSERT_TRUE(run.has_value()) << name;
        EXPECT_EQ((*run)["saved"], false) << name;
        EXPECT_EQ((*run)["width"], 640) << name;
        auto after = fs::symlink_status(state_file);
        // A save that wrote a new file and renamed it into place would show here: the FIFO would
        // have become a regular file, or the file with no permissions would have gained some.
        EXPECT_EQ(after.type(), before.type()) << name;
        EXPECT_EQ(after.permissions(), before.permissions()) << name;
        if (!bytes.empty()) {
            EXPECT_EQ(read_bytes(state_file), bytes) << name;
        }
        // Removing needs write permission on the folder, not on the file, so it also works for the
        // file whose permissions were taken away.
        fs::remove(state_file);
    }
}

TEST_F(ChannelTest, DeepPayloadsAreRefusedBeforeAnythingWalksThem) {
    // The raw messages go straight to the message handler, past the page's `invoke`. The texts are
    // built with `repeat` and the values in a loop, so that the page itself needs no recursion to
    // make them. Starting from `Promise.resolve().then` turns an exception thrown by `postMessage`
    // into a rejection that `fail` can catch. The event has a listener before the first emit.
    json result = page(R"js(
      const ipc = window.__FW_IPC__;
      const channel = window.webkit.messageHandlers.ipc;
      const text = (depth) => '['.repeat(depth) + ']'.repeat(depth);
      const nest = (depth) => { let value = []; for (let i = 1; i < depth; i++) value = [value]; return value; };
      const fail = (p) => p.then((v) => 'resolved ' + String(v).slice(0, 40), (e) => String(e && e.message || e));
      await ipc.invoke('plugin:event|listen', {event: 'deep', handler: 1});
      return {
        raw_text: await fail(channel.postMessage('{"cmd":"plugin:store|get","payload":' + text(150000) + '}')),
        raw_value: await fail(Promise.resolve().then(() => channel.postMessage(nest(10000)))),
        emit: await fail(channel.postMessage(
            '{"cmd":"plugin:event|emit","payload":{"event":"deep","payload":' + text(150000) + '}}')),
        emit_within: await ipc.invoke('plugin:event|emit', {event: 'deep', payload: nest(500)}),
        still_answers: await ipc.invoke('plugin:event|emit', {event: 'deep'}),
      };
    )js");
    // A child that died over a deep payload gives a null result, and this stops the test before
    // `get<std::string>()` would throw on it.
    ASSERT_TRUE(result.is_object() && result.contains("emit")) << result;
    for (const char* name : {"raw_text", "emit"}) {
        EXPECT_NE(result[name].get<std::string>().find("nested deeper than 512 levels"), std::string::npos)
            << name << ": " << result;
    }
    // The page posts an array here, not a text, so the message is refused for its type whatever
    // its depth.
    EXPECT_EQ(result["raw_value"], "invalid command message: expected a text") << result;
    // 500 levels and the few objects wrapped around them stay within the limit of 512, so this
    // emit goes through and answers null.
    EXPECT_TRUE(result["emit_within"].is_null()) << result;
    // An ordinary emit after the refusals shows that the channel still works.
    EXPECT_TRUE(result["still_answers"].is_null()) << result;
}

// The page's reads of special files are refused at once, off the main thread, and the page goes on.
TEST_F(ChannelTest, FsReadsOfSpecialFilesAreRefusedAtOnce) {
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would wait
    // forever.
    const fs::path fifo = fs::canonical(folder_.path()) / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pattern admits every path, so the refusals below are due to the kind of file and not to
    // the scope.
    options_.fs_scope.allow.push_back({{"path", "**"}});
    json result = page(R"js(
      const ipc = window.__FW_IPC__;
      const fail = (p) => p.then(() => 'resolved', (e) => String(e));
      return {zero: await fail(ipc.invoke('plugin:fs|read_text_file', {path: '/dev/zero'})),
              fifo: await fail(ipc.invoke('plugin:fs|read_text_file', {path: )js" +
                       json(fifo.string()).dump() + R"js(})),
              exists: await ipc.invoke('plugin:fs|exists', {path: '/dev/zero'})};
    )js");
    for (const char* name : {"zero", "fifo"}) {
        ASSERT_TRUE(result[name].is_string()) << result;
        EXPECT_NE(result[name].get<std::string>().find("not a regular file"), std::string::npos) << result;
    }
    // The kind of file matters for reading its contents; asking whether a device exists is still
    // answered.
    EXPECT_EQ(result["exists"], true);
}

}  // namespace
