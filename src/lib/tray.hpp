#pragma once
// The tray icon `main_tray` and its menu of favourite links.

#include "fw/app.hpp"

namespace tovrandel {

// The setup hook: builds the tray icon with its initial menu.
fw::Result<void> setup_tray(fw::App& app);

// Body of a `refresh_tray_menu` worker: reads the favourites and posts a menu rebuild.
void load_favourites_for_tray(fw::AppHandle app);

// Shows window `main` and gives it the focus.
void show_main_window(const fw::AppHandle& app);

}  // namespace tovrandel
