// The system clipboard through GTK; main thread only.
#include <gtk/gtk.h>

#include "linux_services.hpp"

namespace fw::platform {
namespace {

class GtkClipboardService final : public Clipboard {
public:
    Result<void> write_text(const std::string& text) override {
        GtkClipboard* clipboard = system_clipboard();
        if (!clipboard) return err("no display for the clipboard");
        gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
        // Hands the text to a clipboard manager, when one runs, so that it outlives the program.
        gtk_clipboard_store(clipboard);
        return {};
    }

    Result<std::string> read_text() override {
        GtkClipboard* clipboard = system_clipboard();
        if (!clipboard) return err("no display for the clipboard");
        gchar* text = gtk_clipboard_wait_for_text(clipboard);
        if (!text) return err("the clipboard holds no text");
        std::string result(text);
        g_free(text);
        return result;
    }

private:
    static GtkClipboard* system_clipboard() {
        GdkDisplay* display = gdk_display_get_default();
        return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
    }
};

}  // namespace

std::unique_ptr<Clipboard> make_linux_clipboard() { return std::make_unique<GtkClipboardService>(); }

}  // namespace fw::platform
