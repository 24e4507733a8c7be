/*
 * Creates the application's windows, each a GTK toplevel holding one WebKit view, and implements
 * the Window handle that operates on them. create_window applies the configuration, connects the
 * signals, starts loading the page and finally tells the facilities. The signal callbacks receive
 * a raw WindowCore pointer and reach the application through its weak reference, turning GTK
 * events into run events. When a window is destroyed its core's pointers are cleared, and from
 * then on the Window methods answer with an error instead of touching GTK. Closing the last window
 * ends the application.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app_core.hpp"
#include "software_rendering.hpp"

namespace fw {

namespace detail {
namespace {

// Null once the application is gone, so callers check it before emitting.
std::shared_ptr<AppCore> owner(const WindowCore& window) { return window.app.lock(); }

void set_icon(GtkWindow* window, const Image& icon) {
    // Too little pixel data leaves the window without this icon and reports nothing; a 32x32 image
    // needs 4096 bytes.
    if (icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) return;
    // The bytes are copied, so the image need not outlive the call. The pixbuf and the window then
    // hold their own references, and both local ones are released below.
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width), int(icon.height),
                                                  int(icon.width * 4));
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
}

// Minimum and maximum are switched on separately through the mask, and GTK ignores the fields of a
// kind that is off. If one dimension of a pair is unset it gets a value that does not constrain:
// with just min_width = 400 the minimum is 400x0, and an unset maximum becomes G_MAXSHORT, 32767.
void apply_size_limits(GtkWindow* window, const WindowConfig& config) {
    GdkGeometry hints{};
    int mask = 0;
    if (config.min_width || config.min_height) {
        hints.min_width = int(config.min_width.value_or(0));
        hints.min_height = int(config.min_height.value_or(0));
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (config.max_width || config.max_height) {
        hints.max_width = int(config.max_width.value_or(G_MAXSHORT));
        hints.max_height = int(config.max_height.value_or(G_MAXSHORT));
        mask |= GDK_HINT_MAX_SIZE;
    }
    if (mask) gtk_window_set_geometry_hints(window, nullptr, &hints, GdkWindowHints(mask));
}

// The web view never leaves the application's own origin and opens no windows of its own.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    // FALSE leaves the decision to WebKit's default handling; TRUE means it was settled here.
    // Responses are not filtered, since the navigation leading to them has already been judged.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto app = static_cast<WindowCore*>(data)->app.lock();
    // If the application is already gone, about:blank is the one address still allowed.
    if (uri && ((app && is_app_address(*app, uri)) || g_str_equal(uri, "about:blank"))) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Actions not listed, custom ones included, count as foreign to text editing and are removed from
// the menu.
bool is_editing_action(WebKitContextMenuAction action) {
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI: return true;
    default: return false;
    }
}

// The engine's own menu belongs to a browser (back, reload, inspect): a desktop window shows none,
// except the editing items of a text field. Menus of the page itself never reach this signal.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
    // Returning TRUE suppresses the menu.
    if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
    // Removal waits until the walk is over, because taking an item out would change the list being
    // walked.
    std::vector<WebKitContextMenuItem*> dropped;
    bool after_item = false;  // separators only between kept items
    for (GList* entry = webkit_context_menu_get_items(menu); entry; entry = entry->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
        // A separator is kept only directly after a kept item. From Cut, Copy, separator, Reload,
        // separator, Inspect the loop keeps Cut, Copy and the first separator; the second is
        // dropped because after_item is false by then. The trailing separator is removed after the
        // loop, leaving Cut and Copy.
        const bool keep = webkit_context_menu_item_is_separator(item)
                              ? after_item
                              : is_editing_action(webkit_context_menu_item_get_stock_action(item));
        if (!keep) dropped.push_back(item);
        else after_item = !webkit_context_menu_item_is_separator(item);
    }
    for (auto* item : dropped) webkit_context_menu_remove(menu, item);
    GList* last = g_list_last(webkit_context_menu_get_items(menu));
    if (last && webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(last->data)))
        webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(last->data));
    return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

// Asks the application before a window closes. The flag is shared with the event, and it is read
// as soon as emit returns, so a handler has to set it during the event. TRUE keeps the window
// open; FALSE lets GTK go on to destroy it.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<WindowCore*>(data);
    auto app = owner(*window);
    if (!app) return FALSE;
    auto prevented = std::make_shared<bool>(false);
    app->emit(run_event::WindowEvent{window->label, run_event::CloseRequested(prevented)});
    return *prevented ? TRUE : FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<WindowCore*>(data);
    // Cleared before any event goes out, so a handler that uses this window gets an error rather
    // than a dying widget.
    window->window = nullptr;
    window->web_view = nullptr;
    auto app = owner(*window);
    if (!app) return;
    app->emit(run_event::WindowEvent{window->label, run_event::Destroyed{}});
    // Counts cores whose window still exists, since a core can remain in the list after its window
    // is gone. The check follows the Destroyed event, so a window opened by a handler of that
    // event keeps the application running.
    bool any_left = std::any_of(app->windows.begin(), app->windows.end(), [](const auto& w) { return w->window; });
    if (!any_left) app->handle().exit(0);
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    // Remembered because GTK 3 has no getter for the fullscreen state; Window::is_fullscreen reads
    // it. It changes when the event arrives, not at the moment of the request.
    static_cast<WindowCore*>(data)->state = event->new_window_state;
    return FALSE;
}

void on_drag_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data) {
    auto* window = static_cast<WindowCore*>(data);
    auto app = owner(*window);
    gchar** uris = gtk_selection_data_get_uris(selection);
    if (!app || !uris) return;
    run_event::FileDrop drop;
    for (gchar** uri = uris; *uri; ++uri) {
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            drop.paths.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    // A drop without a single file path, such as a dragged web link, raises no event.
    if (!drop.paths.empty()) app->emit(run_event::WindowEvent{window->label, std::move(drop)});
}

}  // namespace

// Gives the address to load for each kind of page. With an application page, leading slashes are
// stripped first, so "/index.html", "index.html" and "" all give the origin followed by "/", and
// "//settings" gives the origin followed by "/settings". Other addresses are passed on as text.
std::string page_address(const AppCore& app, const PageAddress& address) {
    if (const auto* page = std::get_if<AppPage>(&address)) {
        std::string_view path = page->path;
        while (path.starts_with('/')) path.remove_prefix(1);
        // The entry document is the origin's root, where the page's router expects to start.
        const std::string origin = app.context.config.page_names.origin();
        if (path.empty() || path == "index.html") return origin + "/";
        return origin + "/" + std::string(path);
    }
    if (const auto* url = std::get_if<Url>(&address)) return url->to_string();
    return std::get<OtherSchemeAddress>(address).address;
}

Result<std::shared_ptr<WindowCore>> create_window(AppCore& app, const WindowConfig& config) {
    for (const auto& present : app.windows) {
        // Only a living window blocks its label; the label of a destroyed one can be used again.
        if (present->label == config.label && present->window)
            return err("a window labelled `" + config.label + "` already exists");
    }

    auto core = std::make_shared<WindowCore>();
    core->label = config.label;
    core->app = app.weak_from_this();

    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, int(config.width), int(config.height));
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_keep_below(window, config.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_accept_focus(window, config.focusable);
    apply_size_limits(window, config);
    if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    // A position needs both coordinates; one alone is ignored.
    if (config.x && config.y) gtk_window_move(window, int(*config.x), int(*config.y));
    if (app.context.default_window_icon) set_icon(window, *app.context.default_window_icon);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    attach_command_channel(app, core, content);
    // Facility scripts are injected at document start, before the page's own scripts run, so the
    // page can rely on what they define. They go into the top frame only, not into embedded
    // frames.
    for (const auto& facility : app.facilities) {
        std::string script = app.context.config.page_names.in_script(facility->page_script());
        if (script.empty()) continue;
        WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                               nullptr);
        webkit_user_content_manager_add_script(content, user_script);
        webkit_user_script_unref(user_script);
    }

    // The web context and the content manager can only be set at construction, which is why the
    // manager is filled beforehand and the view is made with g_object_new. The view holds its own
    // reference to the manager, so the local one is released.
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context, "user-content-manager", content, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, config.devtools.value_or(false));
    webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
    if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());
    // Compositing on a software rasteriser costs the web process memory and the first frame time
    // (shaders compiled at start); pages draw the same without it.
    if (platform::renders_in_software())
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Connected before the load below, so the first navigation already passes through
    // decide_policy. The handlers hold core as a raw pointer, so it must outlive the widgets; the
    // share kept in app.windows serves that.
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), core.get());
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
    if (config.drag_drop_enabled) g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data), core.get());

    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), core.get());
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), core.get());
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), core.get());

    core->window = window;
    core->web_view = view;
    app.windows.push_back(core);

    webkit_web_view_load_uri(view, page_address(app, config.url).c_str());
    // The view is shown even if the window stays hidden, because Window::show later shows the
    // toplevel alone and would otherwise reveal an empty window.
    gtk_widget_show(GTK_WIDGET(view));
    if (config.maximized) gtk_window_maximize(window);
    if (config.fullscreen) gtk_window_fullscreen(window);
    if (config.visible) {
        // Presenting shows the window and also asks for focus; a plain show does not ask for it.
        if (config.focus) gtk_window_present(window);
        else gtk_widget_show(GTK_WIDGET(window));
    }

    AppHandle handle = app.handle();
    Window created(core);
    // Runs last, when the window is fully configured, so a facility that restores saved state
    // overrides the configured size, position and visibility.
    for (const auto& facility : app.facilities) facility->window_created(handle, created);
    return core;
}

}  // namespace detail

// ---- Window -----------------------------------------------------------------

Window::Window(std::shared_ptr<detail::WindowCore> core) : core_(std::move(core)) {}

const std::string& Window::label() const { return core_->label; }
platform::NativeWindow Window::native_window() const { return core_->window; }
void* Window::native_web_view() const { return core_->web_view; }

namespace {

Error window_gone(const std::string& label) { return err("window `" + label + "` no longer exists"); }

}  // namespace

// Returns from the calling method when the window has been destroyed. It must be the first
// statement of each method that touches the GTK window, since the pointer is null from then on.
#define FW_REQUIRE_WINDOW() \
    if (!core_->window) return window_gone(core_->label)

Result<void> Window::show() const {
    FW_REQUIRE_WINDOW();
    gtk_widget_show(GTK_WIDGET(core_->window));
    return {};
}

Result<void> Window::hide() const {
    FW_REQUIRE_WINDOW();
    gtk_widget_hide(GTK_WIDGET(core_->window));
    return {};
}

Result<void> Window::set_focus() const {
    FW_REQUIRE_WINDOW();
    gtk_window_present(core_->window);
    return {};
}

Result<void> Window::close() const {
    FW_REQUIRE_WINDOW();
    // Only asks for closing, as the title bar button does: on_delete runs and a handler can still
    // refuse. Success here does not mean that the window is gone.
    gtk_window_close(core_->window);
    return {};
}

Result<std::string> Window::title() const {
    FW_REQUIRE_WINDOW();
    const char* title = gtk_window_get_title(core_->window);
    return std::string(title ? title : "");
}

Result<bool> Window::is_visible() const {
    FW_REQUIRE_WINDOW();
    return bool(gtk_widget_get_visible(GTK_WIDGET(core_->window)));
}

Result<bool> Window::is_maximized() const {
    FW_REQUIRE_WINDOW();
    return bool(gtk_window_is_maximized(core_->window));
}

Result<bool> Window::is_fullscreen() const {
    FW_REQUIRE_WINDOW();
    // Reads the state recorded by on_window_state, so straight after set_fullscreen it can still
    // give the old value.
    return (core_->state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

Result<bool> Window::is_decorated() const {
    FW_REQUIRE_WINDOW();
    return bool(gtk_window_get_decorated(core_->window));
}

// Position and size are in the terms that gtk_window_move and gtk_window_resize accept, so the
// values can be handed back to set_position and set_size.
Result<Window::Geometry> Window::outer_geometry() const {
    FW_REQUIRE_WINDOW();
    Geometry geometry;
    gtk_window_get_position(core_->window, &geometry.x, &geometry.y);
    gtk_window_get_size(core_->window, &geometry.width, &geometry.height);
    return geometry;
}

Result<void> Window::set_position(int x, int y) const {
    FW_REQUIRE_WINDOW();
    gtk_window_move(core_->window, x, y);
    return {};
}

Result<void> Window::set_size(int width, int height) const {
    FW_REQUIRE_WINDOW();
    gtk_window_resize(core_->window, width, height);
    return {};
}

Result<void> Window::set_maximized(bool maximized) const {
    FW_REQUIRE_WINDOW();
    if (maximized) gtk_window_maximize(core_->window);
    else gtk_window_unmaximize(core_->window);
    return {};
}

Result<void> Window::set_fullscreen(bool fullscreen) const {
    FW_REQUIRE_WINDOW();
    if (fullscreen) gtk_window_fullscreen(core_->window);
    else gtk_window_unfullscreen(core_->window);
    return {};
}

Result<void> Window::set_decorations(bool decorations) const {
    FW_REQUIRE_WINDOW();
    gtk_window_set_decorated(core_->window, decorations);
    return {};
}

#undef FW_REQUIRE_WINDOW

namespace {

// Carries the callback through WebKit's untyped user data pointer. evaluate_script allocates it
// and script_finished frees it.
struct ScriptCall {
    std::function<void(Result<std::string>)> done;
};

void script_finished(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership at once, so the call is freed on both the error and the success path.
    std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value) {
        std::string message = error ? error->message : "script failed";
        if (error) g_error_free(error);
        call->done(err(std::move(message)));
        return;
    }
    char* json = jsc_value_to_json(value, 0);
    // Values that JSON cannot express, such as undefined, give no text and are reported as null. A
    // string result keeps its JSON quotes, so the script 'a' yields "a" with the quotes included.
    std::string text = json ? json : "null";
    g_free(json);
    g_object_unref(value);
    call->done(std::move(text));
}

}  // namespace

// Hands the result to done as JSON text. If the window is gone, done runs with an error before
// this method returns; otherwise it runs later from the main loop, so callers must cope with both
// orders.
void Window::evaluate_script(std::string script, std::function<void(Result<std::string>)> done) const {
    if (!core_->web_view) {
        done(window_gone(core_->label));
        return;
    }
    webkit_web_view_evaluate_javascript(core_->web_view, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                        nullptr, script_finished, new ScriptCall{std::move(done)});
}

}  // namespace fw
