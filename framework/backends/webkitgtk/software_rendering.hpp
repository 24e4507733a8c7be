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

// Where pages are drawn in software, the process that shows them needs no GL driver of its own: while
// the returned guard lives, the toolkit starts without GL and the EGL stack settles on no driver, which
// it keeps for the process's life. The environment is restored when the guard ends, so processes
// started later (the web view's own, programs the user opens) load their drivers as usual.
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
