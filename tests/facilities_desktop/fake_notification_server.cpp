/*
 * Plays the desktop's notification service on the session bus and records what it is sent. A
 * thread of its own runs a GLib main loop in a private context, where the bus calls and name
 * events arrive. That thread and the test's thread share the notices and the ownership state under
 * one mutex. A test waits for ownership first, sends its notifications, then reads the notices.
 */
#include "fake_notification_server.hpp"

namespace fw::testing {
namespace {

// GDBus checks incoming arguments against these types, so they must agree with the format string
// in on_call.
constexpr const char* introspection = R"xml(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
  </interface>
</node>)xml";

}  // namespace

// Returns without waiting for the bus name; wait_until_owned does that.
FakeNotificationServer::FakeNotificationServer()
    : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)), thread_([this] { serve(); }) {}

FakeNotificationServer::~FakeNotificationServer() {
    // The quit runs in the loop's own context. The join then waits until serve has given up the
    // name and the connection, and only after that are the loop and context released.
    g_main_context_invoke(
        context_,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void FakeNotificationServer::serve() {
    // GDBus delivers callbacks to the context that is the thread's default at registration, so
    // this must come before the object and the name are registered.
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    guint owner = 0;
    guint registration = 0;
    if (bus) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
        static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
        registration = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0],
                                                         &vtable, this, nullptr, nullptr);
        // The registration keeps its own reference to the interface description.
        g_dbus_node_info_unref(node);
        owner = g_bus_own_name_on_connection(bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_REPLACE,
                                             on_acquired, on_lost, this, nullptr);
        g_main_loop_run(loop_);
        g_bus_unown_name(owner);
        g_dbus_connection_unregister_object(bus, registration);
        g_object_unref(bus);
    } else {
        g_error_free(error);
        // Without a bus there will be no name event, so the state is set here to wake a waiting
        // test.
        set_state(-1);
    }
    g_main_context_pop_thread_default(context_);
}

void FakeNotificationServer::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* server = static_cast<FakeNotificationServer*>(self);
    if (g_strcmp0(method, "Notify") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    const gchar* app_name = nullptr;
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    // The & strings point into parameters and are not freed. A null destination skips its value:
    // the replaced id, icon, actions, hints and timeout.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app_name, nullptr, nullptr, &summary, &body, nullptr, nullptr,
                  nullptr);
    {
        std::lock_guard lock(server->mutex_);
        server->notices_.push_back({app_name, summary, body});
    }
    // Each notification gets the id 1. The reply takes over the floating variant.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
}

void FakeNotificationServer::on_acquired(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<FakeNotificationServer*>(self)->set_state(1);
}

void FakeNotificationServer::on_lost(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<FakeNotificationServer*>(self)->set_state(-1);
}

void FakeNotificationServer::set_state(int state) {
    std::lock_guard lock(mutex_);
    state_ = state;
    changed_.notify_all();
}

bool FakeNotificationServer::wait_until_owned() {
    std::unique_lock lock(mutex_);
    // State 0 means undecided, 1 owned and -1 lost or no bus. Checking it under the lock catches
    // an event that came before the wait.
    changed_.wait(lock, [this] { return state_ != 0; });
    return state_ == 1;
}

std::vector<FakeNotificationServer::Notice> FakeNotificationServer::notices() const {
    // Copies the list under the lock, so the caller can read it while further calls arrive.
    std::lock_guard lock(mutex_);
    return notices_;
}

}  // namespace fw::testing
