#pragma once
// The program's compiled-in description of itself.

#include <vector>

#include "fw/config.hpp"

namespace tovrandel::config {

// Identity, window `main`, page source, security, the page's names for the framework, packaging
// and the empty facility settings. Throws std::runtime_error if a built-in text fails to parse.
fw::AppConfig app_configuration();

// Name, version and the constant package texts. Throws like app_configuration().
fw::PackageInfo package_info();

// 32 x 32 RGBA pixels of constant data; also the tray icon's image.
fw::Image default_window_icon();

// The default window icon's drawing at the tray's other sizes (16, 22, 24, 48, 64 and
// 128 pixels square), rendered from it at build time; views of constant data.
std::vector<fw::Image> tray_icon_sizes();

}  // namespace tovrandel::config
