#pragma once
// The program's compiled-in description of itself.

#include "fw/config.hpp"

namespace tovrandel::config {

// Identity, window `main`, page source, security, packaging and the empty
// facility settings. Throws std::runtime_error if a built-in text fails to parse.
fw::AppConfig app_configuration();

// Name, version and the constant package texts. Throws like app_configuration().
fw::PackageInfo package_info();

// 32 x 32 RGBA pixels of constant data; also the tray icon's image.
fw::Image default_window_icon();

}  // namespace tovrandel::config
