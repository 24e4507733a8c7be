// The facilities' page scripts in a real web view, over a recording bridge.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "fw/facilities/notification.hpp"
#include "fw/facilities/opener.hpp"
#include "fw/facilities/shell.hpp"

namespace fw::facilities {
namespace {

using nlohmann::json;

// Records every call in `__calls` and answers from `__answers` (command -> {value} or {error}).
constexpr const char* recording_bridge = R"js(
window.__calls = [];
window.__answers = {};
window.__FW_IPC__ = {
  invoke(command, args) {
    window.__calls.push([command, args === undefined ? null : args]);
    const answer = window.__answers[command];
    if (answer && 'error' in answer) return Promise.reject(answer.error);
    return Promise.resolve(answer ? answer.value : null);
  },
};
)js";

// Ends every click, so that no link navigates away from the test page.
constexpr const char* test_page = R"html(<!doctype html><html><body>
<a id="blank" href="https://example.com/a" target="_blank">blank</a>
<a id="plain" href="https://example.com/b">plain</a>
<a id="mail" href="mailto:someone@example.com">mail</a>
<a id="ftp" href="ftp://example.com/c" target="_blank"><span id="inner">ftp</span></a>
<script>window.addEventListener('click', (e) => e.preventDefault());</script>
</body></html>)html";

// Gives each test a web view of its own in an offscreen window. load() creates the view and has to
// come before eval() or click(), which run scripts in the loaded page; state such as `__calls` and
// `__answers` lasts from one eval() to the next within a test.
class PageScripts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    // Runs after a skipped SetUp too, when window_ is still null. Destroying the window also
    // destroys the view inside it.
    void TearDown() override {
        if (window_) gtk_widget_destroy(window_);
    }

    // The bridge is added first, so that `window.__FW_IPC__` exists when the facility scripts run.
    // All of them run at document start, before the page's own script, so a click listener they
    // add on the window is registered ahead of the page's preventDefault() listener.
    void load(const std::vector<std::string>& scripts) {
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        add_script(content, recording_bridge);
        for (const auto& script : scripts) add_script(content, script.c_str());
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
        // The view holds its own reference to the content manager, so this only gives up the one
        // from the constructor.
        g_object_unref(content);
        window_ = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        gtk_widget_show_all(window_);
        bool loaded = false;
        g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         &loaded);
        // The base address gives the page an https origin; the markup comes from test_page and not
        // from the network.
        webkit_web_view_load_html(view_, test_page, "https://app.test/");
        spin_until(loaded);
        // spin_until() also returns when its limit is reached, so the flag has to be checked.
        ASSERT_TRUE(loaded);
    }

    // The JSON of the script's value, after its promise (if any) has settled.
    json eval(const std::string& script) {
        struct Outcome {
            bool done = false;
            std::string text;
        } outcome;
        // The script becomes the body of an async function, so it may use both `return` and
        // `await`. Its value crosses over as JSON text: `return Notification.permission;` arrives
        // as `"default"` with the quotes and is parsed back into a string.
        const std::string body = "return JSON.stringify(await (async () => { " + script + " })());";
        webkit_web_view_call_async_javascript_function(
            view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto* out = static_cast<Outcome*>(data);
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result,
                                                                                        &error);
                if (value) {
                    // jsc_value_to_string() hands over a new string, which is copied into the
                    // outcome before it is freed.
                    gchar* text = jsc_value_to_string(value);
                    out->text = text;
                    g_free(text);
                    g_object_unref(value);
                } else {
                    out->text = std::string("\"script failed: ") + error->message + "\"";
                    g_error_free(error);
                }
                // Set after success and failure alike, and last, because it ends the wait in
                // eval().
                out->done = true;
            },
            &outcome);
        spin_until(outcome.done);
        // JSON.stringify() of a script without a return value gives undefined, which is not JSON,
        // so it is turned into null here.
        return outcome.text == "undefined" ? json() : json::parse(outcome.text);
    }

    // `keys` is pasted into the MouseEvent options and must begin with a comma, as in `, ctrlKey:
    // true`. The zero timeout lets work queued by the click handlers run before the calls are
    // read. Replacing `__calls` with an empty array makes each click return only its own calls.
    json click(const std::string& id, const std::string& keys = "") {
        return eval(
            "document.getElementById('" + id +
            "').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, button: 0" + keys +
            "})); await new Promise((r) => setTimeout(r, 0)); const calls = __calls; __calls = []; return calls;");
    }

private:
    static void add_script(WebKitUserContentManager* content, const char* source) {
        WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                          nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
    // Callbacks run inside g_main_context_iteration() on this thread and change the flag there.
    // Iterations do not block, so the limit holds even when no event comes: 20000 idle rounds of
    // 500 microseconds are about ten seconds, fewer when rounds have events to handle.
    static void spin_until(const bool& flag) {
        for (int i = 0; i < 20000 && !flag; ++i) {
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
        }
    }

    GtkWidget* window_ = nullptr;
    // Owned by window_, which took the reference when the view was added to it.
    WebKitWebView* view_ = nullptr;
};

// A plain click is taken only from a link with `target="_blank"`; Ctrl or Shift makes an ordinary
// link count as well, while Alt or Meta leaves even a `_blank` link alone. The click on `inner`
// lands on a span, and the ftp link around it is not of a known scheme.
TEST_F(PageScripts, LinkClickScriptOpensNewWindowLinksOfTheKnownSchemes) {
    load({OpenerFacility({.link_click_script = true}).page_script()});
    const json open_a = json::array({json::array({"plugin:opener|open_url", {{"url", "https://example.com/a"}}})});
    EXPECT_EQ(click("blank"), open_a);
    EXPECT_EQ(click("plain"), json::array());
    EXPECT_EQ(click("plain", ", ctrlKey: true"),
              json::array({json::array({"plugin:opener|open_url", {{"url", "https://example.com/b"}}})}));
    EXPECT_EQ(click("mail", ", shiftKey: true"),
              json::array({json::array({"plugin:opener|open_url", {{"url", "mailto:someone@example.com"}}})}));
    EXPECT_EQ(click("blank", ", altKey: true"), json::array());
    EXPECT_EQ(click("blank", ", metaKey: true"), json::array());
    EXPECT_EQ(click("inner"), json::array());  // inside a link of another scheme
}

// The shell script is loaded second and still gets the `_blank` click. The single recorded call
// shows that the opener does not open the address again. A Ctrl-click on an ordinary link is left
// to the opener.
TEST_F(PageScripts, ShellScriptTakesTheClickBeforeTheOpener) {
    load({OpenerFacility({.link_click_script = true}).page_script(), ShellFacility().page_script()});
    EXPECT_EQ(click("blank"), json::array({json::array({"plugin:shell|open", {{"path", "https://example.com/a"}}})}));
    EXPECT_EQ(click("plain", ", ctrlKey: true"),
              json::array({json::array({"plugin:opener|open_url", {{"url", "https://example.com/b"}}})}));
}

TEST_F(PageScripts, StandardNotificationInterfaceFollowsTheFacility) {
    load({NotificationFacility().page_script()});
    EXPECT_EQ(eval("return Notification.permission;"), "default");
    EXPECT_EQ(eval("__answers['plugin:notification|request_permission'] = {value: 'granted'};"
                   "return [await Notification.requestPermission(), Notification.permission];"),
              json({"granted", "granted"}));
    // Clears the request_permission call recorded by the eval before. `onshow` is assigned after
    // the constructor returns, so the event has to arrive later and not during construction.
    EXPECT_EQ(eval("__calls = [];"
                   "const n = new Notification('エラー', {body: 'パスを開けませんでした: x'});"
                   "await new Promise((resolve) => { n.onshow = resolve; });"
                   "return [n.title, n.body, __calls];"),
              json({"エラー", "パスを開けませんでした: x",
                    json::array({json::array(
                        {"plugin:notification|notify",
                         {{"options", {{"title", "エラー"}, {"body", "パスを開けませんでした: x"}}}}})})}));
    // The page still counts as granted from above; a refusal by the host reaches the page as an
    // `error` event, not as an exception from the constructor.
    EXPECT_EQ(eval("__answers['plugin:notification|notify'] = {error: 'Notification permission not granted'};"
                   "const n = new Notification('t');"
                   "return await new Promise((resolve) => n.addEventListener('error', () => resolve('error')));"),
              "error");
}

}  // namespace
}  // namespace fw::facilities
