// The core facilities through the real command channel of a running application.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "fw/context.hpp"
#include "fw/facilities/core.hpp"
#include "fw/facility.hpp"
#include "fw/webkitgtk.hpp"

namespace fw::facilities {
namespace {

using nlohmann::json;

// Serves one minimal page, enough for the window to load and run scripts. Other keys give no
// value, and there is nothing to iterate over or hash.
struct OnePage final : Assets {
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        if (key != "/index.html") return std::nullopt;
        const std::string_view html = "<!doctype html><title>page</title>";
        return std::vector<std::uint8_t>(html.begin(), html.end());
    }
    void iterate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>&) const override {}
    std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }
};

// Builds the context in code: one window labelled main, fixed package data for the test to compare
// with, and an authority that admits just the listed commands.
Context test_context(const std::vector<std::string>& admitted) {
    Context context;
    context.config.product_name = "Facilities";
    context.config.identifier = "com.example.facilities";
    WindowConfig main_window;
    main_window.label = "main";
    main_window.title = "Facilities window";
    context.config.windows.push_back(main_window);
    context.package_info.name = "facilities-test";
    context.package_info.version = SemVer{1, 2, 3, "", ""};
    acl::Capability capability;
    for (const auto& command : admitted) {
        // The pattern main has to match the window label set above, or the page's calls would not
        // be admitted.
        capability.allowed[command].push_back(
            acl::AllowedCommand{acl::ExecutionContext::local(), {Glob::parse("main").value()}, {}, std::nullopt});
    }
    context.runtime_authority = std::make_unique<acl::RuntimeAuthority>(acl::ManifestMap{}, std::move(capability));
    context.assets = std::make_unique<OnePage>();
    return context;
}

// Runs the application, waits for window `main`'s page, runs `script` (an async function body)
// in it, and gives back the JSON it returned.
json run_in_page(const std::string& script) {
    Builder builder;
    for (auto& facility : make_core()) builder.facility(std::move(facility));
    // Admits path|join and resources|close as well, so that their errors come from the facilities
    // and not from the authority.
    auto app = std::move(builder).build(
        test_context({"plugin:app|name", "plugin:app|version", "plugin:app|identifier", "plugin:window|title",
                      "plugin:path|join", "plugin:resources|close"}));
    EXPECT_TRUE(app.ok());
    if (!app) return nullptr;
    // Shared by the two callbacks below through a raw pointer. It lives in this stack frame, which
    // is sound because run_and_return blocks until the script's callback asks for the exit. The
    // body wraps the script in an async function, awaits it and turns its value into JSON text.
    struct Run {
        AppHandle handle;
        std::string body;
        std::string result;
        bool started = false;
    } run{app->handle(), "return JSON.stringify(await (async () => { " + script + " })());", "", false};
    // Polls every 20 ms from the main loop, as the window and its page come up only once the
    // application runs. The unary plus turns the lambda into the plain function pointer GLib
    // takes.
    g_timeout_add(
        20,
        +[](gpointer data) -> gboolean {
            auto* run = static_cast<Run*>(data);
            const auto window = run->handle.get_window("main");
            if (!window) return G_SOURCE_CONTINUE;
            WebKitWebView* view = fw::webkitgtk::web_view(*window);
            const char* uri = webkit_web_view_get_uri(view);
            // Not loading is not enough, since a view that has not begun its page is not loading
            // either. The address must also start with app: before the script may run.
            if (webkit_web_view_is_loading(view) || !uri || std::string_view(uri).find("app:") != 0) {
                return G_SOURCE_CONTINUE;
            }
            webkit_web_view_call_async_javascript_function(
                view, run->body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    auto* run = static_cast<Run*>(data);
                    GError* error = nullptr;
                    // Returns either a value owned by the caller or null with the error set, so
                    // each branch below releases just one of them.
                    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                                            result, &error);
                    if (value) {
                        gchar* text = jsc_value_to_string(value);
                        run->result = text;
                        g_free(text);
                        g_object_unref(value);
                    } else {
                        // The failure is stored as a JSON string, so the parse at the end still
                        // works and the test's comparison shows the message.
                        run->result = json(std::string("script failed: ") + error->message).dump();
                        g_error_free(error);
                    }
                    // Ends run_and_return after a failure as well as a success; without it the
                    // test would never finish.
                    run->handle.exit(0);
                },
                run);
            // Removes the timer once the script has been started, so it runs only once.
            return G_SOURCE_REMOVE;
        },
        &run);
    app->run_and_return([](const AppHandle&, RunEvent&) {});
    // An empty result means that the application ended before the script answered, and gives null.
    return run.result.empty() ? json(nullptr) : json::parse(run.result);
}

class CoreThroughTheChannel : public ::testing::Test {
protected:
    void SetUp() override {
        // gtk_init_check reports an absent display by its return value, where gtk_init would end
        // the process.
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (run under xvfb-run)";
    }
};

TEST_F(CoreThroughTheChannel, AppInformationWindowTitleAndUnsupportedCommands) {
    // The helper named error turns a rejected promise into its text, so the two failing commands
    // fill their places in the array without rejecting the whole script. It answers resolved if a
    // command unexpectedly succeeds.
    const json answers = run_in_page(R"js(
        const ipc = window.__FW_IPC__;
        const error = (p) => p.then(() => 'resolved', (e) => String(e));
        return [
          await ipc.invoke('plugin:app|name'),
          await ipc.invoke('plugin:app|version'),
          await ipc.invoke('plugin:app|identifier'),
          await ipc.invoke('plugin:window|title', { label: 'main' }),
          await error(ipc.invoke('plugin:path|join', { paths: ['a', 'b'] })),
          await error(ipc.invoke('plugin:resources|close', { rid: 99 })),
        ];)js");
    // The answers stand in the order of the calls. The version 1.2.3 is the text form of the
    // SemVer in test_context, and 99 is an id that nothing has opened.
    EXPECT_EQ(answers,
              json({"facilities-test", "1.2.3", "com.example.facilities", "Facilities window",
                    "Command plugin:path|join is not supported on this platform", "resource id 99 is not open"}));
}

}  // namespace
}  // namespace fw::facilities
