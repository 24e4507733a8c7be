#pragma once
// Whether the machine draws the web view's pages with a software renderer.

#include <string_view>

namespace fw::platform {

// True when no GPU render node can be opened, or when the GL driver on the first one is a software
// rasteriser. Decided once; later calls answer the same.
bool renders_in_software();

// The driver names that a GL stack answers for a software rasteriser.
bool is_software_driver(std::string_view driver);

}  // namespace fw::platform
