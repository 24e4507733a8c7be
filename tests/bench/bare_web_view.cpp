// The baseline for the start-up benchmark: a plain GTK window with a web view at its defaults that
// shows a page served from a custom scheme, at the size of the program's main window. The page is
// empty, or with `--text` holds the texts of the program's first screen in the same font.
// It runs until it is terminated.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

namespace {

constexpr char kEmptyPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title></title></head><body></body></html>
)";

// The first screen's captions, placeholders and messages, in lines as they stand on it.
constexpr char kTextPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title></title><style>
body { margin: 16px; font: 14px system-ui, sans-serif; color: #09090b; }
p { margin: 0 0 12px; }
small { font-size: 12px; color: #71717a; }
</style></head><body>
<p><small>並び替え 設定 検索 (Ctrl+F) 名称 カテゴリー</small></p>
<p>カスタム 名前 カテゴリ 検索... 名称 任意</p>
<p><small>URL / パス</small></p>
<p>URL または パス 追加</p>
<p>名前 カテゴリ パス アクション</p>
<p>リンクがありません</p>
</body></html>
)";

void serve_page(WebKitURISchemeRequest* request, gpointer data) {
    const auto* page = static_cast<const std::string*>(data);
    GInputStream* stream = g_memory_input_stream_new_from_data(page->data(), gssize(page->size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, gint64(page->size()), "text/html");
    g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    static const std::string page = argc > 1 && std::strcmp(argv[1], "--text") == 0 ? kTextPage : kEmptyPage;

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context, "bare", serve_page, const_cast<std::string*>(&page), nullptr);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 820, 840);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, "bare://localhost/");
    gtk_widget_show_all(window);

    gtk_main();
    g_object_unref(context);
    return 0;
}
