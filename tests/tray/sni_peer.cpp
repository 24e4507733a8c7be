/*
 * Plays the parts a tray item meets on the session bus: a watcher that takes its registration, and
 * a peer that reads its menu and clicks in it. wait_for_item gives the name an item registered
 * under, and a SniPeer built on that name calls the item and its menu. Watcher and peer each have
 * a bus connection of their own. The peer's calls block their thread, so an item served by the
 * default main context of the same thread is driven through serve_while.
 */
#include "sni_peer.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace tray_test {
namespace {

constexpr const char* kWatcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" name="service" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" name="service" direction="in"/></method>
  </interface>
</node>)xml";

// Opens a private connection rather than the shared one of g_bus_get, so closing it disturbs
// nobody else in the process. The context is popped before the throw, which keeps the thread's
// context stack balanced.
GDBusConnection* new_session_connection(GMainContext* context) {
    if (context) g_main_context_push_thread_default(context);
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    GDBusConnection* connection = nullptr;
    if (address) {
        // The second flag makes GDBus greet the bus and obtain a unique name, without which calls
        // to other bus names would not be routed.
        auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
        g_free(address);
    }
    if (context) g_main_context_pop_thread_default(context);
    if (!connection) throw std::runtime_error(std::string("no session bus: ") + error->message);
    return connection;
}

}  // namespace

FakeWatcher::FakeWatcher() : connection_(new_session_connection(nullptr)) {
    // Parsed once and never freed, as every watcher's registration uses it.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeWatcher::on_method_call, nullptr, nullptr, {}};
    // The object is there before the name is requested, so a client that sees the name finds
    // something to call.
    registration_ = g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    owner_id_ = g_bus_own_name_on_connection(connection_, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                                             nullptr, nullptr, nullptr, nullptr);
}

// Takes down in reverse: first the name, then the object whose handler holds this pointer, then
// the connection.
FakeWatcher::~FakeWatcher() {
    g_bus_unown_name(owner_id_);
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

void FakeWatcher::on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeWatcher*>(data);
    if (std::string_view(method) == "RegisterStatusNotifierItem") {
        // The string is borrowed from the parameters; the list keeps its own copy.
        const char* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        std::lock_guard lock(self->mutex_);
        self->items_.emplace_back(service);
        self->changed_.notify_all();
    }
    // Both methods get an empty reply; a host's registration is acknowledged but not recorded.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Only items of this process count. The closing dash matters: without it, process 42 would also
// accept an item of process 421. Gives an empty string on timeout. The wait runs no main loop, so
// a registration still to come has to be dispatched by another thread.
std::string FakeWatcher::wait_for_item(std::chrono::milliseconds timeout) {
    const std::string own = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-";
    std::unique_lock lock(mutex_);
    std::string found;
    changed_.wait_for(lock, timeout, [&] {
        auto mine = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.starts_with(own); });
        if (mine != items_.end()) found = *mine;
        return mine != items_.end();
    });
    return found;
}

SniPeer::SniPeer(std::string bus_name)
    : bus_name_(std::move(bus_name)), context_(g_main_context_new()), connection_(new_session_connection(context_)) {
    // The subscription belongs to the context that is the thread's default here, so layout signals
    // are counted only while context_ is iterated.
    g_main_context_push_thread_default(context_);
    subscription_ = g_dbus_connection_signal_subscribe(
        connection_, bus_name_.c_str(), "com.canonical.dbusmenu", "LayoutUpdated", "/MenuBar", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer data) {
            ++static_cast<SniPeer*>(data)->layout_updates_;
        },
        this, nullptr);
    g_main_context_pop_thread_default(context_);
}

SniPeer::~SniPeer() {
    g_dbus_connection_signal_unsubscribe(connection_, subscription_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    // Runs whatever is still queued, without blocking, before the context is let go.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_unref(context_);
}

// Takes over the floating args. The caller owns the reply, which is null on an error or after 5
// seconds.
GVariant* SniPeer::call(const char* path, const char* interface, const char* method, GVariant* args, GError** error) {
    return g_dbus_connection_call_sync(connection_, bus_name_.c_str(), path, interface, method, args, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, error);
}

// Depth 0 asks for the root without its children, which makes this a cheap round trip for click
// and call_item too. Gives 0 when the call fails.
std::uint32_t SniPeer::revision() {
    GVariant* reply = call("/MenuBar", "com.canonical.dbusmenu", "GetLayout", g_variant_new("(iias)", 0, 0, nullptr),
                           nullptr);
    if (!reply) return 0;
    std::uint32_t revision = 0;
    g_variant_get(reply, "(u@(ia{sv}av))", &revision, nullptr);
    g_variant_unref(reply);
    return revision;
}

// Depth -1 fetches the whole tree, but only the top level becomes entries.
std::vector<LayoutEntry> SniPeer::layout() {
    GError* error = nullptr;
    GVariant* reply = call("/MenuBar", "com.canonical.dbusmenu", "GetLayout", g_variant_new("(iias)", 0, -1, nullptr),
                           &error);
    if (!reply) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("GetLayout: " + message);
    }
    GVariant* root = g_variant_get_child_value(reply, 1);
    GVariant* children = g_variant_get_child_value(root, 2);
    std::vector<LayoutEntry> entries;
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        // Each child arrives wrapped in a variant and must be unwrapped before its fields can be
        // read.
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        LayoutEntry entry;
        GVariant* props = nullptr;
        g_variant_get(child, "(i@a{sv}av)", &entry.id, &props, nullptr);
        const char* text = nullptr;
        // Both texts are borrowed from props and copied before it is released. A missing property
        // leaves the entry's default, and a missing "enabled" counts as true.
        if (g_variant_lookup(props, "type", "&s", &text)) entry.type = text;
        if (g_variant_lookup(props, "label", "&s", &text)) entry.label = text;
        gboolean enabled = TRUE;
        if (g_variant_lookup(props, "enabled", "b", &enabled)) entry.enabled = enabled;
        GVariant* shortcut = g_variant_lookup_value(props, "shortcut", G_VARIANT_TYPE("aas"));
        if (shortcut) {
            for (gsize k = 0; k < g_variant_n_children(shortcut); ++k) {
                GVariant* keys = g_variant_get_child_value(shortcut, k);
                const char** strv = g_variant_get_strv(keys, nullptr);
                entry.shortcut.emplace_back();
                for (const char** s = strv; *s; ++s) entry.shortcut.back().emplace_back(*s);
                // Only the array was allocated; the strings belong to keys, so they are copied
                // before it is released.
                g_free(strv);
                g_variant_unref(keys);
            }
            g_variant_unref(shortcut);
        }
        entries.push_back(std::move(entry));
        g_variant_unref(props);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(reply);
    return entries;
}

std::vector<std::string> SniPeer::labels() {
    std::vector<std::string> labels;
    for (const auto& entry : layout()) labels.push_back(entry.type == "separator" ? "---" : entry.label);
    return labels;
}

GVariant* SniPeer::event(std::int32_t id, const char* event_id, GError** error) {
    return call("/MenuBar", "com.canonical.dbusmenu", "Event",
                g_variant_new("(isvu)", id, event_id, g_variant_new_string(""), 0u), error);
}

// Picks the first entry without a type that has this label. False means no such entry or a failed
// event, while a failed layout read throws. With settle, one more round trip follows the click.
bool SniPeer::click(const std::string& label, bool settle) {
    for (const auto& entry : layout()) {
        if (entry.type.empty() && entry.label == label) {
            GVariant* reply = event(entry.id, "clicked", nullptr);
            if (!reply) return false;
            g_variant_unref(reply);
            if (settle) revision();
            return true;
        }
    }
    return false;
}

void SniPeer::call_item(const char* method, std::int32_t x, std::int32_t y) {
    GVariant* reply = call("/StatusNotifierItem", "org.kde.StatusNotifierItem", method, g_variant_new("(ii)", x, y),
                           nullptr);
    if (reply) g_variant_unref(reply);
    revision();  // the handler has run once this answers
}

namespace {
// Get answers with the value wrapped in a variant. The caller owns the unwrapped value, or gets
// null when the call fails.
GVariant* get_property(SniPeer& peer, const char* path, const char* interface, const char* name) {
    GVariant* reply = peer.call(path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name),
                                nullptr);
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}
}  // namespace

GVariant* SniPeer::item_property(const char* name) {
    return get_property(*this, "/StatusNotifierItem", "org.kde.StatusNotifierItem", name);
}

GVariant* SniPeer::menu_property(const char* name) {
    return get_property(*this, "/MenuBar", "com.canonical.dbusmenu", name);
}

// The count runs from the peer's construction, not from this call: after two earlier updates,
// waiting for the next one means asking for 3.
bool SniPeer::wait_layout_updates(int count, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (layout_updates_ < count && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(context_, FALSE)) std::this_thread::sleep_for(1ms);
    }
    return layout_updates_ >= count;
}

// Serves the default main context on this thread while the client makes its blocking calls on
// another.
void serve_while(const std::function<void()>& client) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
        client();
        done = true;
        // Comes after the flag is set; woken earlier, the loop could see false and block again.
        g_main_context_wakeup(nullptr);
    });
    while (!done) g_main_context_iteration(nullptr, TRUE);
    thread.join();
}

}  // namespace tray_test
