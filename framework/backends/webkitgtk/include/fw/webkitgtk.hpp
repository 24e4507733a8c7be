#pragma once
// What the GTK + WebKitGTK backend gives beyond the framework's own interface: the toolkit's
// window and web view of a framework window, for code that drives them directly (tests, tools).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "fw/app.hpp"

namespace fw::webkitgtk {

inline GtkWindow* gtk_window(const Window& window) { return static_cast<GtkWindow*>(window.native_window()); }
inline WebKitWebView* web_view(const Window& window) { return static_cast<WebKitWebView*>(window.native_web_view()); }

}  // namespace fw::webkitgtk
