/*
 * Decides whether this machine renders in software and, if so, lends out scopes that change
 * environment variables for a while. renders_in_software looks for a render node that opens and
 * asks EGL for the driver name only if there is one. The two functions that return an
 * EnvironmentScope expect the caller to hold it around the start-up call it is meant for, as its
 * destructor puts the old values back.
 */
#include "software_rendering.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace fw::platform {
namespace {

bool has_render_node() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (!entry.path().filename().string().starts_with("renderD")) continue;
        // Opening for read and write tests this user's access too, not just that the node exists;
        // a missing /dev/dri sets error and gives an empty loop.
        int fd = open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            return true;
        }
    }
    return false;
}

bool has_extension(const char* extensions, std::string_view name) {
    if (!extensions) return false;
    for (std::string_view rest = extensions; !rest.empty();) {
        auto end = rest.find(' ');
        // Compares whole words, so EGL_MESA_query does not match EGL_MESA_query_driver; with no
        // space left, end is npos and substr takes the last word.
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// The driver of a display without a window system, which opens the first render node as the
// engine's own does; unknown (false) where the GL stack cannot tell.
bool egl_driver_is_software() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_MESA_platform_surfaceless")) return false;
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_display) return false;
    EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    bool software = false;
    auto driver_name = reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(eglGetProcAddress("eglGetDisplayDriverName"));
    // eglGetProcAddress may return a pointer for an unsupported function, so the extension is
    // checked too.
    if (driver_name && has_extension(eglQueryString(display, EGL_EXTENSIONS), "EGL_MESA_query_driver")) {
        const char* name = driver_name(display);
        software = name && is_software_driver(name);
    }
    eglTerminate(display);
    return software;
}

}  // namespace

bool is_software_driver(std::string_view driver) {
    for (std::string_view software : {"swrast", "kms_swrast", "llvmpipe", "softpipe", "lavapipe"}) {
        if (driver == software) return true;
    }
    return false;
}

bool renders_in_software() {
    // The order matters: without a render node the GL stack is not touched here, so
    // no_gl_driver_in_software can still make the first EGL call.
    static const bool software = !has_render_node() || egl_driver_is_software();
    return software;
}

EnvironmentScope::EnvironmentScope(std::initializer_list<Setting> settings) {
    for (const auto& setting : settings) {
        const char* present = std::getenv(setting.name);
        if (present && setting.keep_user_value) continue;
        // nullopt records a variable that was unset, which the destructor removes again; a kept
        // user value is not recorded, so the destructor leaves it alone.
        saved_.emplace_back(setting.name, present ? std::optional<std::string>(present) : std::nullopt);
        setenv(setting.name, setting.value, 1);
    }
}

// Empties the source, so its destructor restores nothing when a scope is moved into a returned
// optional.
EnvironmentScope::EnvironmentScope(EnvironmentScope&& other) noexcept : saved_(std::exchange(other.saved_, {})) {}

EnvironmentScope::~EnvironmentScope() {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

std::optional<EnvironmentScope> no_buffer_sharing_in_software() {
    if (!renders_in_software()) return std::nullopt;
    return EnvironmentScope({{"WEBKIT_DISABLE_DMABUF_RENDERER", "1", true}});
}

std::optional<EnvironmentScope> no_gl_driver_in_software() {
    if (!renders_in_software()) return std::nullopt;
    // The toolkit reads its GL switch when it opens the display; the EGL stack reads its list of
    // drivers at its first call, made here while the list names none.
    EnvironmentScope scope({{"GDK_GL", "disable"}, {"__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null"}});
    eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    return scope;
}

}  // namespace fw::platform
