#include "lib/tray.hpp"

namespace tovrandel {

fw::Result<void> setup_tray(fw::App&) { return {}; }

void load_favourites_for_tray(fw::AppHandle) {}

void show_main_window(const fw::AppHandle&) {}

}  // namespace tovrandel
