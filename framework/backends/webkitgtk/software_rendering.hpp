#pragma once
// Whether the machine draws the web view's pages with a software renderer.

#include <string_view>

namespace fw::platform {

// True when no GPU render node can be opened, or when the GL driver on the first one is a software
// rasteriser. Decided once; later calls answer the same.
bool renders_in_software();

// The driver names that a GL stack answers for a software rasteriser.
bool is_software_driver(std::string_view driver);

// While it lives, and where the machine renders in software, the engine is told not to share GPU
// buffers between its processes. That path buys nothing on a software rasteriser: without it the
// engine skips its GL checks in this process (a GL display and context, some 60 ms before the
// page's process is started) and the page is drawn into shared memory, as it is anyway with
// acceleration off. The engine reads the variable once, when its web context is made; it is taken
// away again after, so that the programs started from here do not inherit it. A value the user set
// is left as it is.
class SoftwareBufferScope {
public:
    SoftwareBufferScope();
    ~SoftwareBufferScope();
    SoftwareBufferScope(const SoftwareBufferScope&) = delete;
    SoftwareBufferScope& operator=(const SoftwareBufferScope&) = delete;

private:
    bool set_ = false;
};

}  // namespace fw::platform
