#pragma once
// Whether the machine draws the web view's pages with a software renderer.

#include <initializer_list>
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

// Sets environment variables while it lives and puts back what each held before, or removes it,
// so that processes started later (the engine's own, programs the user opens) do not inherit them.
class EnvironmentScope {
public:
    struct Setting {
        const char* name;
        const char* value;
        bool keep_user_value = false;  // leave a value that is already set as it is
    };

    explicit EnvironmentScope(std::initializer_list<Setting> settings);
    ~EnvironmentScope();
    EnvironmentScope(EnvironmentScope&& other) noexcept;
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(EnvironmentScope&&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Where the machine renders in software, the engine told not to share GPU buffers between its
// processes; nothing elsewhere. That path buys nothing on a software rasteriser: without it the engine
// skips its GL checks in this process (a GL display and context, some 60 ms before the page's process
// is started) and the page is drawn into shared memory, as it is anyway with acceleration off. The
// engine reads the variable once, when its web context is made: hold the scope around that. A value
// the user set is left as it is.
std::optional<EnvironmentScope> no_buffer_sharing_in_software();

// Where pages are drawn in software, the process that shows them needs no GL driver of its own (the
// engine's UI side would load one, a software rasteriser and its compiler, and start its threads, for
// compositing that is off). While the returned scope lives, the toolkit opens the display without GL,
// and the EGL stack settles on no driver, which it keeps for the process's life; made before GTK
// starts, while the process has one thread. Where the check above had to ask the GL stack (a render
// node with a software driver), that stack is set up already and only the toolkit's part applies.
// Nothing elsewhere.
std::optional<EnvironmentScope> no_gl_driver_in_software();

}  // namespace fw::platform
