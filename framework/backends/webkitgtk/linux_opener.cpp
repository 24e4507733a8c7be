/*
 * Turns addresses and paths into URIs and passes them to two injected callables, one that launches
 * a default handler and one that asks the file manager over D-Bus. open_url falls through to
 * open_path when the text has no scheme. reveal_item tries the file manager first and uses the
 * launcher on the parent folder when that fails. refuse_nul comes before the C calls, since a C
 * string ends at its first NUL.
 */
#include "linux_opener.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include <gio/gio.h>

#include "fw/bounded_input.hpp"
#include "linux_services.hpp"
#include "os_error_text.hpp"

namespace fw::platform {
namespace {

constexpr int show_items_timeout_ms = 10'000;

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

struct GErrorPtr {
    GError* error = nullptr;
    ~GErrorPtr() { g_clear_error(&error); }
};

std::string file_uri(GFile* file) {
    gchar* uri = g_file_get_uri(file);
    std::string text(uri);
    g_free(uri);
    return text;
}

}  // namespace

Result<void> launch_default_for_uri(const std::string& uri) {
    GErrorPtr failure;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure.error)) {
        return err(failure.error->message);
    }
    return {};
}

bool show_item_in_file_manager(const std::string& uri) {
    GErrorPtr failure;
    GPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure.error));
    if (!bus) return false;
    const gchar* uris[] = {uri.c_str(), nullptr};
    // The ^as part reads uris up to its null end, and the call takes over the floating argument
    // variant, so only the reply needs an unref. It can block the caller for ten seconds.
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, show_items_timeout_ms, nullptr,
        &failure.error);
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
}

Result<void> LinuxOpener::open_url(const std::string& url) {
    if (auto nul = refuse_nul(url, "address"); !nul) return nul;
    if (g_uri_peek_scheme(url.c_str()) == nullptr) return open_path(url);
    return launch_(url);
}

Result<void> LinuxOpener::open_path(const std::string& path) {
    if (auto nul = refuse_nul(path); !nul) return nul;
    struct stat info {};
    // stat follows links, so a dangling one fails here with ENOENT instead of reaching the
    // launcher.
    if (::stat(path.c_str(), &info) != 0) return err(os_error_text(errno));
    GPtr<GFile> file(g_file_new_for_path(path.c_str()));
    return launch_(file_uri(file.get()));
}

Result<void> LinuxOpener::reveal_item(const std::string& path) {
    if (auto nul = refuse_nul(path); !nul) return nul;
    if (path.empty()) return err("cannot make an empty path absolute");
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    if (failure) return err(os_error_text(failure.value()));
    if (!std::filesystem::exists(absolute, failure)) return err("path doesn't exist");

    GPtr<GFile> item(g_file_new_for_path(absolute.c_str()));
    if (show_(file_uri(item.get()))) return {};
    GPtr<GFile> folder(g_file_get_parent(item.get()));
    return launch_(file_uri(folder ? folder.get() : item.get()));
}

std::unique_ptr<Opener> make_linux_opener() {
    return std::make_unique<LinuxOpener>(launch_default_for_uri, show_item_in_file_manager);
}

}  // namespace fw::platform
