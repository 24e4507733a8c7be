/*
 * Runs a test's step inside a real application in a forked child process and brings back the JSON
 * value the step reports. The child builds an app with one window and a minimal page, calls the
 * step once that page has loaded, writes the reported value to a pipe and ends. The parent reads
 * the pipe to its end, reaps the child and parses the text. The page and timer helpers are for use
 * by a step, since they need the child's running main loop.
 */
#include "channel_app.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <webkit2/webkit2.h>

#include "fw/assets.hpp"
#include "fw/config.hpp"
#include "fw/context.hpp"
#include "fw/facilities/fs.hpp"
#include "fw/facilities/store.hpp"
#include "fw/webkitgtk.hpp"
#include "fw/window_state.hpp"

namespace channel_app {
namespace {

constexpr const char* identifier = "com.tovrandel.channel-test";

// Serves a single page and no other key. It has no scripts, so it has no hashes to offer for a
// content security policy either.
class OnePage final : public fw::Assets {
public:
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        if (key != "/index.html") return std::nullopt;
        std::string_view page = "<!doctype html><html><body>test</body></html>";
        return std::vector<std::uint8_t>(page.begin(), page.end());
    }
    void iterate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>&) const override {}
    std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }
};

// Allows just the listed commands, to the window labelled "main" and from local pages only. The
// file commands point to scope 1, which holds the paths given by the test; the others carry no
// scope.
std::unique_ptr<fw::acl::RuntimeAuthority> authority(const fw::acl::CommandScope& fs_scope) {
    fw::acl::Capability capability;
    // The number links the scope to the commands that name it: it must be the same 1 that is
    // passed for the file commands below.
    capability.scopes[1] = fs_scope;
    auto allow = [&](const std::string& command, std::optional<std::uint64_t> scope) {
        fw::acl::AllowedCommand entry{fw::acl::ExecutionContext::local(), {fw::Glob::parse("main").value()}, {}, scope};
        capability.allowed[command].push_back(std::move(entry));
    };
    for (const char* command : {"load", "get", "set", "save", "get_store"})
        allow(std::string("plugin:store|") + command, {});
    for (const char* command : {"listen", "emit"}) allow(std::string("plugin:event|") + command, {});
    for (const char* command : {"read_text_file", "write_text_file", "exists", "stat"}) {
        allow(std::string("plugin:fs|") + command, 1);
    }
    return std::make_unique<fw::acl::RuntimeAuthority>(fw::acl::ManifestMap{}, std::move(capability));
}

fw::Context context(const Options& options) {
    fw::Context context;
    context.config.identifier = identifier;
    fw::WindowConfig main;
    // This label has to match the pattern in authority and the name the child looks the window up
    // by.
    main.label = "main";
    main.title = "channel test";
    main.width = 640;
    main.height = 480;
    context.config.windows.push_back(main);
    context.runtime_authority = authority(options.fs_scope);
    context.assets = std::make_unique<OnePage>();
    return context;
}

// Leaves only through _exit, so the copy of the test process never returns into the test
// framework, runs its exit handlers or prints its buffered output a second time. The data folder
// is set before the app is built, so that the facilities find it.
[[noreturn]] void child(const Options& options, const Step& step, int out) {
    ::setenv("XDG_DATA_HOME", options.data_home.c_str(), 1);
    fw::Builder builder;
    builder.facility(fw::facilities::make_fs());
    builder.facility(fw::facilities::make_store());
    builder.facility(fw::facilities::make_window_state());
    auto app = std::move(builder).build(context(options));
    // Any code but 0 makes run return no value; 3 marks a failed build and 4 a failed write to the
    // pipe.
    if (!app) ::_exit(3);

    bool started = false;
    int code = app->run_and_return([&](const fw::AppHandle& handle, fw::RunEvent& event) {
        // The step is hooked up at the first Ready event only, when the window and its web view
        // can be looked up.
        if (!std::holds_alternative<fw::run_event::Ready>(event) || started) return;
        started = true;
        auto* view = fw::webkitgtk::web_view(*handle.get_window("main"));
        // Kept on the heap because the signal outlives this callback; the closure's destroy
        // function frees it. The step may be held by reference, since child does not return before
        // the process ends.
        auto* pending = new std::function<void()>([handle, &step, out] {
            step(handle, [handle, out](nlohmann::json value) {
                std::string text = value.dump();
                if (::write(out, text.data(), text.size()) < 0) ::_exit(4);
                handle.exit(0);
            });
        });
        g_signal_connect_data(
            view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent load, gpointer data) {
                auto* run = static_cast<std::function<void()>*>(data);
                // The signal comes for each phase of each load. Emptying the function before
                // calling it makes the step run once, even if the step itself loads the page
                // again.
                if (load == WEBKIT_LOAD_FINISHED && *run) std::exchange(*run, nullptr)();
            }),
            pending, [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
            GConnectFlags(0));
    });
    ::_exit(code);
}

}  // namespace

// Uses the same identifier as the app's configuration, so a test can place files before a run and
// look at them afterwards.
std::filesystem::path data_dir(const Options& options) { return options.data_home / identifier; }

// Gives no value when the pipe cannot be made, the child ends with a code other than 0 or by a
// signal, or nothing was reported. Each call has a process of its own, so only the data folder
// carries over from one run to the next.
std::optional<nlohmann::json> run(const Options& options, const Step& step) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::nullopt;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_ends[0]);
        child(options, step, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    std::string text;
    char buffer[4096];
    // Reading ends when no process holds the writing end any more, which is why the parent closes
    // its own copy first. It also has to come before waitpid: a child with more text than the pipe
    // holds would otherwise wait for a reader while the parent waits for it.
    for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, count);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return std::nullopt;
    // Parses without exceptions: malformed text gives a discarded value, not a throw.
    return nlohmann::json::parse(text, nullptr, false);
}

// The body runs as an async function, so it may use await and hands its result back with return.
// The call returns at once and done is called later from the main loop, with {"script_error": ...}
// when the script throws or cannot run.
void run_in_page(const fw::Window& window, const std::string& body, std::function<void(nlohmann::json)> done) {
    auto* callback = new std::function<void(nlohmann::json)>(std::move(done));
    webkit_web_view_call_async_javascript_function(
        fw::webkitgtk::web_view(window), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            // Takes over the function allocated above, so it is freed on the early return as well
            // as at the end.
            std::unique_ptr<std::function<void(nlohmann::json)>> done(
                static_cast<std::function<void(nlohmann::json)>*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result,
                                                                                    &error);
            if (!value) {
                (*done)(nlohmann::json{{"script_error", error ? error->message : "failed"}});
                if (error) g_error_free(error);
                return;
            }
            // A result with no JSON form, such as undefined, gives a null text here and reaches
            // done as JSON null.
            char* text = jsc_value_to_json(value, 0);
            (*done)(text ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json());
            g_free(text);
            g_object_unref(value);
        },
        callback);
}

}  // namespace channel_app

namespace channel_app {

// Returns at once and runs the task a single time from the main loop. G_SOURCE_REMOVE ends the
// timer, and GLib then calls the last function, which frees the copy of the task.
void after_milliseconds(unsigned milliseconds, std::function<void()> task) {
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, milliseconds,
        [](gpointer data) {
            (*static_cast<std::function<void()>*>(data))();
            return gboolean(G_SOURCE_REMOVE);
        },
        new std::function<void()>(std::move(task)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace channel_app
