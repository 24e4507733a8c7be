// The page commands called from the real page through the real command channel, in WebKitGTK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include <glib.h>

#include "config/page_assets.hpp"
#include "fw/context.hpp"
#include "fw/services.hpp"
#include "lib/run.hpp"
#include "test_support/recording_services.hpp"
#include "test_support/temp_folder.hpp"

namespace {

using nlohmann::json;

// One page call: the command and its arguments as page script.
struct PageCall {
    std::string command;
    // Goes into the script as source, not as a quoted text, so a call can pass what JSON cannot
    // express, such as undefined or a Uint8Array.
    std::string args;
};

// Runs the calls one after another in the page once the bridge is there, then ends the loop.
class PageDriver {
public:
    PageDriver(fw::AppHandle app, std::vector<PageCall> calls) : app_(std::move(app)), calls_(std::move(calls)) {}

    // Calling the bridge before the page has set it up would fail, so the calls wait for it.
    // Script values arrive as JSON text, which is why the expected type name carries its own
    // quotes.
    void start() {
        poll("typeof window.__TOVRANDEL_IPC__", [this](const std::string& kind) {
            if (kind != "\"object\"") return false;
            run_calls();
            return true;
        });
    }

    // Empty until the page has finished; then an array with one object per call, in call order,
    // holding either "value" or "error".
    std::optional<json> results;

private:
    void run_calls() {
        std::string list;
        // Builds the elements of a script array, such as ["launch_link", {path: "x"}], with the
        // command quoted through JSON.
        for (const PageCall& call : calls_) list += "[" + json(call.command).dump() + ", " + call.args + "],";
        // The calls are awaited in turn, which keeps the service log and the printed lines in
        // table order. The async function only leaves its outcome in window.__results, so a second
        // poll has to fetch it; the closing 0 gives the script a plain value instead of a promise.
        main().evaluate_script(
            "window.__results = null; (async () => { const out = []; for (const [cmd, args] of [" + list +
                "]) { try { out.push({ value: await window.__TOVRANDEL_IPC__.invoke(cmd, args) }); }"
                " catch (error) { out.push({ error: String(error) }); } } window.__results = out; })(); 0",
            [](fw::Result<std::string>) {});
        poll("window.__results === null ? null : JSON.stringify(window.__results)", [this](const std::string& text) {
            if (text == "null") return false;
            // Decoded twice: the outer JSON is the script's value, a text, and that text is the
            // JSON array the page made with stringify.
            results = json::parse(json::parse(text).get<std::string>());
            app_.exit(0);
            return true;
        });
    }

    fw::Window main() const { return *app_.get_window("main"); }

    // Evaluates `script` every 50 ms until `done` accepts its value.
    void poll(std::string script, std::function<bool(const std::string&)> done) {
        // A failed evaluation counts as not ready yet and is tried again. The callbacks hold
        // `this`, so the driver has to outlive the loop.
        main().evaluate_script(script, [this, script, done](fw::Result<std::string> value) {
            if (value && done(value.value())) return;
            g_timeout_add(
                50,
                [](gpointer data) {
                    // Takes over the function allocated for this timer and frees it after the
                    // call. The timer fires once; if another try is needed, poll() sets up a new
                    // one.
                    std::unique_ptr<std::function<void()>> again(static_cast<std::function<void()>*>(data));
                    (*again)();
                    return G_SOURCE_REMOVE;
                },
                new std::function<void()>([this, script, done] { poll(script, done); }));
        });
    }

    fw::AppHandle app_;
    std::vector<PageCall> calls_;
};

TEST(CommandChannel, PageCommandsAnswerThePage) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    TempFolder data("command-channel");
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // The list cannot be parsed, yet refresh_tray_menu is still expected to answer null below.
    data.write("com.tovrandel.app/links.json", "{\"links\": [ broken");
    auto log = std::make_shared<test_support::CallLog>();
    // The opener finds no ".../missing"; the terminal opens anywhere.
    log->answer_with([](const std::string& call) -> std::optional<std::string> {
        // A returned text becomes the service's error and nullopt means success. So "path
        // /srv/missing" fails, and the page has to receive this same text as the error of its
        // call.
        if (!call.starts_with("terminal ") && call.ends_with("/missing"))
            return "No such file or directory (os error 2)";
        return std::nullopt;
    });
    fw::platform::Services services = test_support::recording_services(log);

    // Each row holds a call and the answer the page should see. A null value is told apart from
    // undefined, since stringify would drop an undefined member and leave an empty object. The
    // last six rows are refused before they reach a service: two by a name that has to match
    // exactly, in case and without a trailing space, and four by their arguments.
    const std::vector<std::pair<PageCall, json>> table = {
        {{"launch_link", R"({path: "https://example.com", extra: 1})"}, {{"value", nullptr}}},
        {{"launch_link", R"({path: "C:\\data"})"}, {{"value", nullptr}}},
        {{"launch_link", R"({path: "HTTPS://Upper.Example/"})"}, {{"value", nullptr}}},
        {{"launch_link", R"({path: "Http://mixed.example/"})"}, {{"value", nullptr}}},
        {{"launch_link", R"({path: "mailto:someone@example.com"})"}, {{"value", nullptr}}},
        {{"launch_link", R"({path: "file:///tmp"})"}, {{"value", nullptr}}},
        {{"launch_link", R"({path: "/srv/missing"})"}, {{"error", "No such file or directory (os error 2)"}}},
        {{"reveal_link", R"({path: "/srv/a.txt"})"}, {{"value", nullptr}}},
        {{"open_terminal", R"({path: "/srv/missing-dir/new"})"}, {{"value", nullptr}}},
        {{"refresh_tray_menu", "undefined"}, {{"value", nullptr}}},
        {{"Launch_link", R"({path: "x"})"}, {{"error", "Command Launch_link not found"}}},
        {{"launch_link ", R"({path: "x"})"}, {{"error", "Command launch_link  not found"}}},
        {{"launch_link", "{}"},
         {{"error", "invalid args `path` for command `launch_link`: command launch_link missing required key path"}}},
        {{"reveal_link", "new Uint8Array([47, 116])"},
         {{"error",
           "invalid args `path` for command `reveal_link`: command reveal_link expected a value for key path "
           "but the IPC call used a bytes payload"}}},
        {{"open_terminal", "{path: 5}"},
         {{"error",
           "invalid args `path` for command `open_terminal`: invalid type: integer `5`, expected a "
           "borrowed string"}}},
        {{"launch_link", "{path: [\"x\"]}"},
         {{"error",
           "invalid args `path` for command `launch_link`: invalid type: sequence, expected a borrowed "
           "string"}}},
    };
    std::vector<PageCall> page_calls;
    // Keeps the order of the table, so that result i can be held against row i.
    for (const auto& [call, answer] : table) page_calls.push_back(call);

    fw::Builder builder = tovrandel::make_app_builder(std::move(services));
    fw::Context context = tovrandel::create_context_on_thread(tovrandel::context_thread_body,
                                                              tovrandel::config::page_assets());
    auto app = std::move(builder).build(std::move(context));
    ASSERT_TRUE(app.ok()) << app.error();
    PageDriver driver(app->handle(), page_calls);
    // The loop ends only when the page's results arrive, so without this limit a page that never
    // answers would hang the test run.
    g_timeout_add_seconds(
        60, [](gpointer) -> gboolean { std::abort(); }, nullptr);
    // Starts after the last assertion that could leave the test before the run, and is read back
    // ahead of the next one, so an early return cannot leave the output captured.
    testing::internal::CaptureStdout();
    const int code = app->run_and_return([&](const fw::AppHandle&, fw::RunEvent& event) {
        // The page is first asked once the loop reports Ready, because the driver needs the loop
        // for its timers and script answers.
        if (std::holds_alternative<fw::run_event::Ready>(event)) driver.start();
    });

    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(driver.results.has_value());
    // Checked as a stop condition, since the loop below indexes both lists with the same i.
    ASSERT_EQ(driver.results->size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ((*driver.results)[i], table[i].second) << table[i].first.command << " " << table[i].first.args;
    }
    // The path way hands text with a scheme to the scheme's handler; a drive letter is no scheme.
    EXPECT_EQ(log->calls(), (std::vector<std::string>{
                                "url https://example.com", "path C:\\data", "url HTTPS://Upper.Example/",
                                "url Http://mixed.example/", "url mailto:someone@example.com", "url file:///tmp",
                                "path /srv/missing", "reveal /srv/a.txt", "terminal /srv/missing-dir"}));
    // One line per path command, before it acts; none for the refresh or for rejected calls.
    EXPECT_EQ(output,
              "DEBUG (Plugin): Launching path: https://example.com\n"
              "DEBUG (Plugin): Launching path: C:\\data\n"
              "DEBUG (Plugin): Launching path: HTTPS://Upper.Example/\n"
              "DEBUG (Plugin): Launching path: Http://mixed.example/\n"
              "DEBUG (Plugin): Launching path: mailto:someone@example.com\n"
              "DEBUG (Plugin): Launching path: file:///tmp\n"
              "DEBUG (Plugin): Launching path: /srv/missing\n"
              "DEBUG (Plugin): Revealing path: /srv/a.txt\n"
              "DEBUG: Opening terminal at: /srv/missing-dir/new\n"
              "DEBUG: target_dir set to: /srv/missing-dir\n");
}

}  // namespace
