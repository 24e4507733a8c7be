// One instance per session: a well-known name on the session bus with the standard application
// interface. A later start asks the owner to activate and leaves.

#include <gio/gio.h>

#include <chrono>
#include <thread>

#include "app_core.hpp"

namespace fw {
namespace detail {
namespace {

// Must match the interface name in the XML below: callers address this constant, while the
// registered object takes its name from the XML.
constexpr const char* kInterface = "org.freedesktop.Application";
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.freedesktop.Application">
    <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
  </interface>
</node>)xml";

// How long a later start waits for the running instance to answer before it gives up on it.
constexpr int kActivateTimeoutMs = 10'000;
// How long a later start waits for an instance that is quitting to let the name go.
constexpr auto kQuittingWait = std::chrono::seconds(5);

constexpr guint32 kPrimaryOwner = 1;  // RequestName replies
constexpr guint32 kAlreadyOwner = 4;

// Owner and later start both derive the path from the bus name, so they meet at the same object:
// org.my-app.Demo becomes /org/my_app/Demo. Hyphens are valid in bus names but not in object
// paths.
std::string object_path_for(const std::string& name) {
    std::string path = "/" + name;
    for (char& c : path) {
        if (c == '.') c = '/';
        else if (c == '-') c = '_';
    }
    return path;
}

struct ErrorPtr {
    GError* error = nullptr;
    ~ErrorPtr() { g_clear_error(&error); }
};

// Here data is the SingleInstance that claim_single_instance registered. An error reply makes
// activate_owner answer gone, which sends the later start back to asking for the name.
void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer data) {
    auto* instance = static_cast<SingleInstance*>(data);
    if (g_strcmp0(method, "Activate") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   "only Activate is offered");
        return;
    }
    // The link is weak because the core owns this instance; a strong one would keep both alive.
    auto app = instance->app.lock();
    if (!app || app->exit_requested) {  // the later start waits for the name instead
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "quitting");
        return;
    }
    // Replies before the handler runs, so the later start need not wait for whatever on_activate
    // does.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (instance->on_activate) instance->on_activate(app->handle());
}

const GDBusInterfaceVTable kVTable = {on_method_call, nullptr, nullptr, {}};

// RequestName without queueing: the reply code, or 0 when the bus refused the call.
guint32 request_name(GDBusConnection* bus, const std::string& name) {
    ErrorPtr failure;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, &failure.error);
    if (!reply) return 0;
    guint32 code = 0;
    g_variant_get(reply, "(u)", &code);
    g_variant_unref(reply);
    return code;
}

// done means the owner replied, hung that the call timed out, and gone covers other errors, after
// which the caller asks for the name again.
enum class Activation { done, gone, hung };

Activation activate_owner(GDBusConnection* bus, const std::string& name) {
    ErrorPtr failure;
    GVariantBuilder platform_data;
    g_variant_builder_init(&platform_data, G_VARIANT_TYPE("a{sv}"));
    // NO_AUTO_START keeps the bus from launching a service for the name when the owner has just
    // left. The empty builder gives an empty dictionary and is used up by g_variant_new.
    GVariant* reply = g_dbus_connection_call_sync(bus, name.c_str(), object_path_for(name).c_str(), kInterface,
                                                  "Activate", g_variant_new("(a{sv})", &platform_data), nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kActivateTimeoutMs, nullptr,
                                                  &failure.error);
    if (reply) {
        g_variant_unref(reply);
        return Activation::done;
    }
    if (g_error_matches(failure.error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return Activation::hung;
    return Activation::gone;  // no owner any more, quitting, or left without answering
}

}  // namespace

SingleInstance::~SingleInstance() { release(); }

// A second call does nothing, since bus is null after the first; run_and_return and the destructor
// can both get here. The call to ReleaseName waits for the bus to answer, and a failure is
// ignored.
void SingleInstance::release() {
    if (!bus) return;
    if (registration) g_dbus_connection_unregister_object(bus, registration);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    g_object_unref(bus);
    bus = nullptr;
    registration = 0;
}

}  // namespace detail

Result<InstanceRole> App::claim_single_instance(const std::string& bus_name,
                                                std::function<void(const AppHandle&)> on_activate) {
    // A unique name such as :1.42 passes g_dbus_is_name, but the bus hands those out itself, so it
    // cannot be claimed.
    if (!g_dbus_is_name(bus_name.c_str()) || g_dbus_is_unique_name(bus_name.c_str()))
        return err("not a well-known bus name: " + bus_name);
    detail::ErrorPtr failure;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure.error);
    if (!bus) return InstanceRole::first;  // no session bus: nothing to share a session with

    auto instance = std::make_unique<detail::SingleInstance>();
    instance->bus = bus;
    instance->name = bus_name;
    instance->app = core_;
    instance->on_activate = std::move(on_activate);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(detail::kIntrospection, nullptr);
    // The object is registered before the name is asked for, so an Activate sent as soon as the
    // name is owned finds it. The raw pointer stays valid when the unique_ptr moves into the core;
    // on the other paths the destructor unregisters it.
    instance->registration = g_dbus_connection_register_object(bus, detail::object_path_for(bus_name).c_str(),
                                                               node->interfaces[0], &detail::kVTable, instance.get(),
                                                               nullptr, nullptr);
    g_dbus_node_info_unref(node);

    const auto deadline = std::chrono::steady_clock::now() + detail::kQuittingWait;
    // A quitting owner answers with an error, which gives gone, and the name is asked for again
    // after 100 ms. If it lets go after 250 ms, roughly the fourth request gets the name. The
    // deadline is checked after an attempt, so there is at least one.
    for (;;) {
        const guint32 code = detail::request_name(bus, bus_name);
        if (code == detail::kPrimaryOwner || code == detail::kAlreadyOwner) {
            core_->instance = std::move(instance);
            return InstanceRole::first;
        }
        if (code == 0) return InstanceRole::first;  // the bus refused the name: run unshared
        switch (detail::activate_owner(bus, bus_name)) {
        case detail::Activation::done: return InstanceRole::second;
        case detail::Activation::hung:
            return err("another instance owns " + bus_name + " on the session bus but does not answer");
        case detail::Activation::gone: break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return err("another instance owns " + bus_name + " on the session bus and neither answers nor quits");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace fw
