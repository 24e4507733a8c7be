// The baseline for the start-up benchmark: a plain GTK window with a web view at its defaults that
// shows an empty page served from a custom scheme, at the size of the program's main window.
//
// The page stamps the start of its first animation frame after the DOM content is loaded (the frame
// in which the empty document is first painted) and the program prints it on standard output as
// "first-paint <milliseconds since the epoch>". It then runs until it is terminated.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

constexpr char kPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title></title><script>
document.addEventListener('DOMContentLoaded', () => requestAnimationFrame((frame) =>
  window.webkit.messageHandlers.painted.postMessage(performance.timeOrigin + frame)));
</script></head><body></body></html>
)";

void serve_page(WebKitURISchemeRequest* request, gpointer) {
    GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
    webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
    g_object_unref(stream);
}

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    std::printf("first-paint %.3f\n", jsc_value_to_double(value));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context, "bare", serve_page, nullptr, nullptr);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-received::painted", G_CALLBACK(on_painted), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "painted");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 820, 840);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    g_object_unref(content);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, "bare://localhost/");
    gtk_widget_show_all(window);

    gtk_main();
    g_object_unref(context);
    return 0;
}
