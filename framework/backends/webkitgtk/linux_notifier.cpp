// Desktop notifications through org.freedesktop.Notifications on the session bus.
// Safe to call from any thread; each call waits for the server's answer.
#include <gio/gio.h>

#include "linux_services.hpp"

namespace fw::platform {
namespace {

constexpr int notify_timeout_ms = 10000;

std::string take_message(GError* error) {
    std::string message = error->message;
    g_error_free(error);
    return message;
}

class BusNotifier final : public Notifier {
public:
    Result<void> notify(const std::string& title, const std::string& body) override {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) return err("no session bus for notifications: " + take_message(error));
        const char* app_name = g_get_application_name();
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
            "Notify",
            g_variant_new("(susss@as@a{sv}i)", app_name ? app_name : "", 0u, "", title.c_str(), body.c_str(),
                          g_variant_new_strv(nullptr, 0), g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, notify_timeout_ms, nullptr, &error);
        g_object_unref(bus);
        if (!reply) return err("the notification could not be shown: " + take_message(error));
        g_variant_unref(reply);
        return {};
    }
};

}  // namespace

std::unique_ptr<Notifier> make_linux_notifier() { return std::make_unique<BusNotifier>(); }

}  // namespace fw::platform
