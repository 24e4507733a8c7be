/*
 * Lets a test drive the running application over a Unix socket, with one JSON request per line and
 * one JSON line in reply. One thread accepts connections and each client gets its own thread,
 * which posts the request to the main loop and waits for the answer. The GTK and WebKit work is
 * done in that posted call, never on a socket thread. A promise carries the answer back: most
 * requests fulfil it at once, while a script or snapshot hands it to a callback that does so
 * later. Menus seen on the way go to record(), not into the reply.
 */
#include "control_server.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <nlohmann/json.hpp>

#include "fw/webkitgtk.hpp"
#include "recording_services.hpp"

namespace e2e {
namespace {

using nlohmann::json;
using Answer = std::promise<json>;

// Replies have two shapes: "ok" true comes with a "value", "ok" false with an "error" text.
json failure(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }
json success(json value) { return {{"ok", true}, {"value", std::move(value)}}; }

void snapshot_done(GObject* view, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<std::pair<std::unique_ptr<Answer>, std::string>*>(data);
    // The job was allocated with new in handle() and passed through a plain pointer, so it is
    // taken over first and freed on each way out.
    std::unique_ptr<std::pair<std::unique_ptr<Answer>, std::string>> owned(job);
    GError* error = nullptr;
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!surface) {
        owned->first->set_value(failure(error ? error->message : "snapshot failed"));
        if (error) g_error_free(error);
        return;
    }
    // The file is written before the promise is set, so a client that has received the path can
    // open a finished PNG.
    cairo_status_t status = cairo_surface_write_to_png(surface, owned->second.c_str());
    cairo_surface_destroy(surface);
    owned->first->set_value(status == CAIRO_STATUS_SUCCESS ? success(owned->second) : failure("cannot write PNG"));
}

void script_done(GObject* view, GAsyncResult* result, gpointer data) {
    // Takes back the promise that handle() released, so it is freed on the early return as well.
    std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        answer->set_value(failure(error ? error->message : "script failed"));
        if (error) g_error_free(error);
        return;
    }
    char* text = jsc_value_to_json(value, 0);
    // A result that has no JSON text is answered as null. Parsing is told not to throw, because an
    // exception must not travel through the C code that makes this callback.
    answer->set_value(success(text ? json::parse(text, nullptr, false) : json()));
    g_free(text);
    g_object_unref(value);
}

// Every engine menu of the view is recorded when it is asked for ("context-menu", with what the
// hit holds) and, when no handler before this one took it, what it would show ("context-menu-shown").
std::string menu_item_name(WebKitContextMenuItem* item) {
    // Separators are handled first, since they have no action to look up.
    if (webkit_context_menu_item_is_separator(item)) return "---";
    switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT: return "cut";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY: return "copy";
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE: return "paste";
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT: return "paste-as-plain-text";
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE: return "delete";
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: return "select-all";
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS: return "input-methods";
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE: return "unicode";
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI: return "insert-emoji";
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK: return "back";
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD: return "forward";
    case WEBKIT_CONTEXT_MENU_ACTION_STOP: return "stop";
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD: return "reload";
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: return "inspect";
    // An action without a name here is recorded by its number, so an unexpected entry still shows
    // up in the record and is not dropped.
    default: return "action " + std::to_string(int(webkit_context_menu_item_get_stock_action(item)));
    }
}

gboolean record_shown_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    // The list is read when the signal arrives, so it includes changes made to the menu by
    // handlers that ran before this one.
    json items = json::array();
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next)
        items.push_back(menu_item_name(WEBKIT_CONTEXT_MENU_ITEM(item->data)));
    record({{"service", "engine"}, {"op", "context-menu-shown"}, {"items", items}});
    return TRUE;  // nothing pops up over the test
}

gboolean record_menu_request(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    // The values are the view followed by the signal's arguments, menu, event and hit test result,
    // so the hit is at index 3 and at least four are needed.
    if (count < 4) return TRUE;
    auto* hit = WEBKIT_HIT_TEST_RESULT(g_value_get_object(&values[3]));
    record({{"service", "engine"},
            {"op", "context-menu"},
            {"editable", bool(webkit_hit_test_result_context_is_editable(hit))}});
    // For an emission hook TRUE means that it stays installed; FALSE would remove it after the
    // first menu. It does not decide whether the menu is shown.
    return TRUE;
}

void watch_engine_menus(WebKitWebView* view) {
    // The mark on the view keeps later pointer requests from connecting the recorder again, which
    // would record a shown menu twice.
    if (g_object_get_data(G_OBJECT(view), "e2e-menu-watch")) return;
    g_object_set_data(G_OBJECT(view), "e2e-menu-watch", GINT_TO_POINTER(1));
    // A hook is needed besides the handler below: it runs for an emission even when an earlier
    // handler takes the menu, whereas the connected handler is then no longer reached.
    g_signal_add_emission_hook(g_signal_lookup("context-menu", WEBKIT_TYPE_WEB_VIEW), 0, record_menu_request, nullptr,
                               nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(record_shown_menu), nullptr);
}

GdkEvent* pointer_event(GtkWidget* widget, GdkEventType type) {
    // The widget has to be realized, because before that it has no window to send events to.
    GdkWindow* target = gtk_widget_get_window(widget);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(target)));
    GdkEvent* event = gdk_event_new(type);
    // Freeing the event also drops a reference to its window, so one is added here; without it the
    // widget's own reference would be used up. The caller frees the event.
    event->any.window = GDK_WINDOW(g_object_ref(target));
    event->any.send_event = TRUE;
    // GTK and the web view look up the device of a pointer event, and a newly made event has none.
    gdk_event_set_device(event, pointer);
    gdk_event_set_source_device(event, pointer);
    return event;
}

// A pointer event at (x, y) of the web view, as the display server would deliver it.
void send_pointer(WebKitWebView* view, const std::string& kind, double x, double y) {
    GtkWidget* widget = GTK_WIDGET(view);
    int root_x = 0, root_y = 0;
    // Events carry a position in the view and one on the screen. With the view's origin at (100,
    // 50), the point (20, 30) becomes (120, 80) on the screen.
    gdk_window_get_origin(gtk_widget_get_window(widget), &root_x, &root_y);
    if (kind == "move") {
        GdkEvent* event = pointer_event(widget, GDK_MOTION_NOTIFY);
        event->motion.time = GDK_CURRENT_TIME;
        event->motion.x = x;
        event->motion.y = y;
        event->motion.x_root = root_x + x;
        event->motion.y_root = root_y + y;
        gtk_main_do_event(event);
        gdk_event_free(event);
        return;
    }
    // A click is a press followed by a release, each a separate event, so the page sees the full
    // sequence.
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = pointer_event(widget, type);
        event->button.time = GDK_CURRENT_TIME;
        // A kind other than "move" or "right-click" is sent as a click of the primary button.
        event->button.button = kind == "right-click" ? GDK_BUTTON_SECONDARY : GDK_BUTTON_PRIMARY;
        event->button.x = x;
        event->button.y = y;
        event->button.x_root = root_x + x;
        event->button.y_root = root_y + y;
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

// A key press and release with `state` (GdkModifierType bits), sent to the window's focus.
void send_key(GtkWindow* window, guint keyval, guint state) {
    GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(window));
    GdkDisplay* display = gdk_window_get_display(target);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    guint16 code = 0;
    // Looks up which physical key produces the key value and takes the first match. If there is
    // none, the code stays 0 and the event carries only the key value.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
        code = guint16(keys[0].keycode);
    // The lookup allocates the list for the caller to free; g_free accepts null, which covers a
    // lookup that found nothing.
    g_free(keys);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // The event goes to the toplevel window, and GTK passes it on to the widget that has the
        // focus. The added reference is dropped again by gdk_event_free.
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.hardware_keycode = code;
        gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

// Runs on the main thread; answers through `answer`, now or when a script finishes.
void handle(const fw::AppHandle& app, const json& request, std::unique_ptr<Answer> answer) {
    // Each path below must set the promise exactly once or hand it on: the client thread waits for
    // it, a promise destroyed unset makes that wait throw, and setting it twice throws as well.
    const std::string op = request.value("op", "");
    if (op == "ping") return answer->set_value(success(true));
    if (op == "dialog") {
        std::vector<std::optional<std::string>> answers;
        // An entry that is not a text, such as null, is queued as an empty optional, so ["a",
        // null] gives one answer with text and one without.
        for (const auto& item : request.value("answers", json::array()))
            answers.push_back(item.is_string() ? std::optional(item.get<std::string>()) : std::nullopt);
        queue_dialog_answers(answers);
        return answer->set_value(success(true));
    }
    // The requests above work without a window; those from here on need one, "main" unless a label
    // is given.
    auto window = app.get_window(request.value("label", "main"));
    if (!window) return answer->set_value(failure("no window"));
    GtkWindow* gtk_window = fw::webkitgtk::gtk_window(*window);
    WebKitWebView* view = fw::webkitgtk::web_view(*window);
    if (op == "window") {
        auto geometry = window->outer_geometry();
        GtkWidget* widget = GTK_WIDGET(gtk_window);
        return answer->set_value(success({{"title", window->title().value()},
                                          {"visible", window->is_visible().value()},
                                          {"active", bool(gtk_window_is_active(gtk_window))},
                                          {"x", geometry->x},
                                          {"y", geometry->y},
                                          {"width", geometry->width},
                                          {"height", geometry->height},
                                          {"mapped", bool(gtk_widget_get_mapped(widget))}}));
    }
    if (op == "close") {
        auto closed = window->close();
        return answer->set_value(closed ? success(true) : failure(closed.error()));
    }
    if (op == "pointer") {
        // The recorders have to be in place before the event is sent, or the menu opened by the
        // first right click would be missed.
        watch_engine_menus(view);
        send_pointer(view, request.value("kind", "move"), request.value("x", 0.0), request.value("y", 0.0));
        return answer->set_value(success(true));
    }
    if (op == "key") {
        // Keys go to the focused widget, so the view takes the focus first; otherwise another
        // widget in the window could receive them.
        gtk_widget_grab_focus(GTK_WIDGET(view));
        const std::string name = request.value("key", "");
        const guint keyval = gdk_keyval_from_name(name.c_str());
        // An unknown key name is reported as VoidSymbol, and it is refused here so that a misspelt
        // name does not pass as a key press without effect.
        if (keyval == GDK_KEY_VoidSymbol || keyval == 0) return answer->set_value(failure("no key " + name));
        send_key(gtk_window, keyval, request.value("shift", false) ? GDK_SHIFT_MASK : 0);
        return answer->set_value(success(true));
    }
    if (op == "resize") {
        gtk_window_resize(gtk_window, request.value("width", 820), request.value("height", 840));
        return answer->set_value(success(true));
    }
    if (op == "color-scheme") {
        // The function takes variable arguments, so the value is converted to gboolean, the type
        // the property reads, and the list has to end with a null pointer.
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     gboolean(request.value("dark", false)), nullptr);
        return answer->set_value(success(true));
    }
    if (op == "snapshot") {
        // The callback receives a single pointer, so the promise and the target path travel
        // together in one heap object, which snapshot_done() frees.
        auto* job = new std::pair<std::unique_ptr<Answer>, std::string>(std::move(answer), request.value("path", ""));
        webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                     snapshot_done, job);
        return;
    }
    if (op == "eval") {
        std::string body = request.value("script", "");
        // From here script_done() owns the promise. The text is run as a function body, so a
        // script needs "return" to give a value back, and a returned promise is waited for.
        webkit_web_view_call_async_javascript_function(view, body.c_str(), gssize(body.size()), nullptr, nullptr,
                                                       nullptr, nullptr, script_done, answer.release());
        return;
    }
    answer->set_value(failure("unknown op " + op));
}

void serve_client(fw::AppHandle app, int client) {
    std::string buffer;
    char chunk[65536];
    for (;;) {
        // Zero means that the client closed the connection and a negative value is an error; both
        // end this client.
        ssize_t got = read(client, chunk, sizeof chunk);
        if (got <= 0) break;
        buffer.append(chunk, std::size_t(got));
        // A read can end anywhere, so bytes are collected and cut at line ends: one and a half
        // requests in a single read give one request now, and the rest waits in the buffer for
        // more.
        for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
            json request = json::parse(buffer.substr(0, end), nullptr, false);
            buffer.erase(0, end + 1);
            auto answer = std::make_unique<Answer>();
            // The future is taken before the promise is given away, since the promise may already
            // be used up on the main thread by the time post() returns.
            auto result = answer->get_future();
            // A shared_ptr keeps the callable copyable, which a captured unique_ptr would not. The
            // promise itself is moved out when the call runs, so it still has a single owner in
            // handle().
            bool posted = app.post([app, request, promise = std::shared_ptr<Answer>(answer.release())]() mutable {
                auto owned = std::make_unique<Answer>(std::move(*promise));
                handle(app, request, std::move(owned));
            });
            // Waiting blocks this client's thread only, and it keeps the replies in the order of
            // the requests. When the post is refused nothing would ever fulfil the promise, so the
            // failure is made here. The dumped JSON escapes line breaks inside texts, so the added
            // one marks the end of the reply.
            std::string reply = (posted ? result.get() : failure("event loop gone")).dump() + "\n";
            if (write(client, reply.data(), reply.size()) < 0) break;
        }
    }
    close(client);
}

}  // namespace

void serve_control(fw::AppHandle app, std::string path) {
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than the field is copied, and the struct starts zeroed, so the name
    // stays terminated. The path has to fit into sun_path, which is much shorter than a normal
    // path may be.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A socket file left by an earlier run would make bind() fail, because the name stays in the
    // file system after its process has ended.
    unlink(path.c_str());
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0) {
        std::perror("control socket");
        return;
    }
    // The socket is already listening when the thread starts, so a client may connect as soon as
    // this function has returned; until it is accepted, the connection waits in the queue.
    std::thread([app, listener] {
        for (;;) {
            // The close-on-exec flag keeps the connection out of programs the application starts,
            // which could otherwise hold it open after this side has closed it.
            int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            // With a thread of its own, a client waiting for a slow script does not hold up the
            // others. The thread gets its own copy of the handle and closes the socket itself.
            std::thread(serve_client, app, client).detach();
        }
    }).detach();
}

}  // namespace e2e
