/*
 * Shows a tray icon by exporting an item object and a menu object on a session bus connection that
 * belongs to this one item. create opens the connection, builds the item and calls publish, which
 * exports the menu, then the item, and then asks for the bus name. Once the name is acquired a
 * watch on the watcher service starts, and each time a watcher appears the item registers with it.
 * From then on the host drives the code: property reads are answered from on_get_property, and
 * clicks go through on_method_call and deliver to the icon handler. The destructor undoes these
 * steps before it closes the connection.
 */
#include "status_notifier_item.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace fw::platform {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// GDBus checks incoming calls against this description, so on_method_call sees just the methods
// listed here, with arguments of the declared types. A method or property added here needs a
// matching branch in on_method_call or on_get_property, or it falls into their final default.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <method name="ContextMenu"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
    <method name="Activate"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
    <method name="SecondaryActivate"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
    <method name="Scroll"><arg type="i" name="delta" direction="in"/><arg type="s" name="orientation" direction="in"/></method>
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg type="s" name="status"/></signal>
  </interface>
</node>)xml";

// Parsed on first use and kept for the life of the process, since registered objects go on
// referring to the interface description.
GDBusInterfaceInfo* interface_info() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

// The process id keeps names apart between programs and the counter keeps them apart within one.
// In process 4321 the first item gets the suffix 4321-1 and the second 4321-2.
std::string next_bus_name() {
    static std::atomic<int> instances{0};
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++instances);
}

// The element type is given explicitly because an array without children has nothing to infer it
// from.
GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// Takes the icons by value so that it can filter and sort its own copy. Entries without pixel
// data, which argb_pixmap returns for short input, are dropped. The rest are ordered by area, so
// 16x16 (256) comes before 32x32 (1024), and equal areas keep the caller's order. The result is a
// floating reference that the constructor sinks.
GVariant* pixmaps_of(std::vector<IconPixmap> icons) {
    std::erase_if(icons, [](const IconPixmap& icon) { return icon.argb.empty(); });
    std::stable_sort(icons.begin(), icons.end(),
                     [](const IconPixmap& a, const IconPixmap& b) { return a.width * a.height < b.width * b.height; });
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    for (const auto& icon : icons) {
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon.argb.data(), icon.argb.size(), 1);
        // The @ makes the builder take the ready-made byte array as it is and consume its floating
        // reference, so bytes needs no unref.
        g_variant_builder_add(&pixmaps, "(ii@ay)", icon.width, icon.height, bytes);
    }
    return g_variant_builder_end(&pixmaps);
}

// Builds a private connection instead of using the one GIO shares across the process, which is why
// the destructor may close it. The caller owns the returned reference. Either failing call fills
// error, so it is set whenever connection is still null.
Result<GDBusConnection*> open_session_connection() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    GDBusConnection* connection = nullptr;
    if (address) {
        // Both flags are needed on a bus: the first authenticates as a client, the second sends
        // the Hello call through which the bus assigns a unique name.
        auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
        g_free(address);
    }
    if (!connection) {
        std::string message = std::string("no session bus: ") + error->message;
        g_error_free(error);
        return err(message);
    }
    return connection;
}

}  // namespace

IconPixmap argb_pixmap(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    IconPixmap icon{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), {}};
    std::size_t pixels = std::size_t{width} * height;
    // An image with fewer than width * height * 4 bytes yields an empty pixmap instead of a
    // partial one; a 2x2 image needs 16 bytes. Surplus bytes are ignored.
    if (rgba.size() < pixels * 4) return {};
    icon.argb.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* in = &rgba[i * 4];
        std::uint8_t* out = &icon.argb[i * 4];
        // Alpha moves to the front and the colours keep their order: the RGBA bytes 10 20 30 FF
        // become FF 10 20 30. Writing single bytes makes the result independent of the machine's
        // endianness.
        out[0] = in[3];
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
    }
    return icon;
}

// Takes over the caller's reference to the connection. Sinking the floating pixmap gives the item
// a reference of its own, so the same value can answer any number of property reads.
StatusNotifierItem::StatusNotifierItem(GDBusConnection* connection, std::string item_id, std::vector<IconPixmap> icons,
                                       Handlers handlers)
    : connection_(connection),
      item_id_(std::move(item_id)),
      bus_name_(next_bus_name()),
      icon_pixmap_(g_variant_ref_sink(pixmaps_of(std::move(icons)))),
      handlers_(std::move(handlers)) {}

Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::create(std::string item_id,
                                                                       std::vector<IconPixmap> icons, Menu menu,
                                                                       Handlers handlers) {
    auto connection = open_session_connection();
    if (!connection) return err(connection.error());
    // Held by unique_ptr before publish runs, so a failed publish destroys the item and the
    // destructor cleans up whatever was already set up. The heap address also stays fixed, which
    // matters because the bus callbacks hold it as a raw pointer.
    std::unique_ptr<StatusNotifierItem> item(
        new StatusNotifierItem(connection.value(), std::move(item_id), std::move(icons), std::move(handlers)));
    if (auto published = item->publish(std::move(menu)); !published) return err(published.error());
    return item;
}

Result<void> StatusNotifierItem::publish(Menu menu) {
    // The menu is exported before the item, so its object exists by the time a host reads the Menu
    // property and follows the path.
    auto exported = DbusMenu::export_on(connection_, kMenuPath, std::move(menu), handlers_.on_menu_click);
    if (!exported) return err(exported.error());
    menu_ = std::move(exported.value());

    static const GDBusInterfaceVTable vtable = {
        &StatusNotifierItem::on_method_call, &StatusNotifierItem::on_get_property, nullptr, {}};
    GError* error = nullptr;
    // A result of 0 means failure, and the destructor relies on the same value to tell that
    // nothing was registered.
    registration_ = g_dbus_connection_register_object(connection_, kItemPath, interface_info(), &vtable, this, nullptr,
                                                      &error);
    if (registration_ == 0) {
        std::string message = std::string("cannot export the tray icon: ") + error->message;
        g_error_free(error);
        return err(message);
    }

    // Once the name is ours, follow the watcher: every watcher that appears learns of the item.
    owner_id_ = g_bus_own_name_on_connection(
        connection_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection* connection, const char*, gpointer data) {
            auto* self = static_cast<StatusNotifierItem*>(data);
            // A name can be lost and acquired again; the check keeps a second acquisition from
            // starting a second watch and losing the first id.
            if (self->watcher_id_ != 0) return;
            // The watch reports a watcher that is already running as well as one that starts
            // later, so a restarted desktop panel gets the item again without further work here.
            self->watcher_id_ = g_bus_watch_name_on_connection(
                connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                [](GDBusConnection*, const char*, const char*, gpointer data) {
                    static_cast<StatusNotifierItem*>(data)->register_with_watcher();
                },
                nullptr, self, nullptr);
        },
        nullptr, this, nullptr);
    return {};
}

// The watch and the name go first, so no callback can arrive for a half-destroyed item. The
// objects are withdrawn while the connection is still open, and the item's reference is released
// last. An id of 0 marks a step that publish never reached.
StatusNotifierItem::~StatusNotifierItem() {
    if (watcher_id_ != 0) g_bus_unwatch_name(watcher_id_);
    if (owner_id_ != 0) g_bus_unown_name(owner_id_);
    if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
    menu_.reset();
    g_variant_unref(icon_pixmap_);
    g_dbus_connection_close(connection_, nullptr, nullptr, nullptr);
    g_object_unref(connection_);
}

// Sends just the bus name; the receiver then looks for the item at the conventional path in
// kItemPath. With no callback the reply is dropped, so a refused registration goes unnoticed.
void StatusNotifierItem::register_with_watcher() const {
    g_dbus_connection_call(connection_, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

// Replies before running the handler, so the host does not wait for application code. Returning a
// value also gives up the invocation, which must not be used afterwards.
void StatusNotifierItem::deliver(GDBusMethodInvocation* invocation, const TrayIconEvent& event) const {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (handlers_.on_icon_event) handlers_.on_icon_event(event);
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    const auto* self = static_cast<const StatusNotifierItem*>(data);
    std::string_view name(method);
    // Scroll is acknowledged and raises no event. It has to leave here because its arguments are
    // an integer and a string, which the (ii) unpacking below would not match.
    if (name == "Scroll") {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    // A host's activation is the release of the left button; its context menu and
    // secondary activation are a right-button release.
    MouseButton button = name == "Activate" ? MouseButton::left : MouseButton::right;
    self->deliver(invocation, tray_event::Click{button, MouseButtonState::up, x, y});
}

// GDBus takes ownership of the returned value. Freshly made values are floating and can be
// returned as they are.
GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*, const char*,
                                              const char* property, GError**, gpointer data) {
    const auto* self = static_cast<const StatusNotifierItem*>(data);
    std::string_view name(property);
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(self->item_id_.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    // This value is shared and no longer floating, so an extra reference is handed out; otherwise
    // the first read would consume the item's own.
    if (name == "IconPixmap") return g_variant_ref(self->icon_pixmap_);
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return empty_pixmaps();
    if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), "", "");
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    return g_variant_new_string("");  // Title and the icon names: none
}

}  // namespace fw::platform
