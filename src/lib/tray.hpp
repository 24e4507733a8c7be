#pragma once
// The tray icon `main_tray` and its menu of favourite links.

#include <string>

#include "fw/app.hpp"
#include "fw/tray.hpp"
#include "lib/link_list_reader.hpp"

namespace tovrandel {

// The setup hook: builds the tray icon with its initial menu, "show" and "quit".
fw::Result<void> setup_tray(fw::App& app);

// Body of a `refresh_tray_menu` worker: reads the favourites and posts a menu rebuild.
void load_favourites_for_tray(fw::AppHandle app);

// Rebuilds the menu from links.json, read on a worker; one read runs at a time, and refreshes
// asked for meanwhile fold into one more read after it.
void request_tray_refresh(const fw::AppHandle& app);

// On the main thread: "show", separator, one item per favourite, separator, "quit".
void rebuild_tray_menu(const fw::AppHandle& app, LinkList favourites);

// A pick in the tray menu: "quit", "show", "link:" + path or "group:" + record id.
void on_tray_menu_event(const fw::AppHandle& app, const std::string& item_id);

// A release of the left button over the icon shows window `main`.
void on_tray_icon_event(const fw::TrayIcon& tray, const fw::TrayIconEvent& event);

// Shows window `main` and gives it the focus.
void show_main_window(const fw::AppHandle& app);

}  // namespace tovrandel
