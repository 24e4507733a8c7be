#pragma once
// Whether the machine draws the web view's pages with a software renderer.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::platform {

// True when no GPU render node can be opened, or when the GL driver on the first one is a software
// rasteriser. Decided once; later calls answer the same.
bool renders_in_software();

// The driver names that a GL stack answers for a software rasteriser.
bool is_software_driver(std::string_view driver);

// Where pages are drawn in software, the process that shows them needs no GL driver of its own (the
// engine's UI side would load one, a software rasteriser and its compiler, and start its threads, for
// compositing that is off). While one of these lives, the toolkit opens the display without GL and the
// EGL stack settles on no driver, which it keeps for the process's life; made before GTK starts, while
// the process has one thread. Where the check above had to ask the GL stack (a render node with a
// software driver), that stack is set up already and only the toolkit's part applies. The environment
// is restored at the end, so processes started later (the engine's own, programs the user opens) load
// their drivers as usual.
class NoGlDriverHere {
public:
    NoGlDriverHere();
    ~NoGlDriverHere();
    NoGlDriverHere(const NoGlDriverHere&) = delete;
    NoGlDriverHere& operator=(const NoGlDriverHere&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace fw::platform
