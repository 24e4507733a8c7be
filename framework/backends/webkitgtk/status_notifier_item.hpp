#pragma once
// A tray icon as a StatusNotifierItem on the session bus, with its menu as a dbusmenu object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "dbus_menu.hpp"
#include "fw/result.hpp"
#include "fw/tray.hpp"

namespace fw::platform {

// One icon image as ARGB32 in network byte order, as IconPixmap carries it.
struct IconPixmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> argb;
};

// Reorders RGBA pixels into ARGB32 in network byte order.
IconPixmap argb_pixmap(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);

class StatusNotifierItem {
public:
    struct Handlers {
        DbusMenu::ClickHandler on_menu_click;
        std::function<void(const TrayIconEvent&)> on_icon_event;
    };

    // Opens a connection of its own to the session bus, exports the item and its menu
    // there and registers with the watcher whenever one is on the bus. `icons` are the
    // sizes of one picture, sent smallest first. Main context only.
    static Result<std::unique_ptr<StatusNotifierItem>> create(std::string item_id, std::vector<IconPixmap> icons,
                                                              Menu menu, Handlers handlers);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    void set_menu(Menu menu) { menu_->set_menu(std::move(menu)); }

    // "org.kde.StatusNotifierItem-PID-N", N counting the items of this process from 1.
    const std::string& bus_name() const { return bus_name_; }

private:
    StatusNotifierItem(GDBusConnection* connection, std::string item_id, std::vector<IconPixmap> icons,
                       Handlers handlers);
    Result<void> publish(Menu menu);
    void register_with_watcher() const;
    void deliver(GDBusMethodInvocation* invocation, const TrayIconEvent& event) const;

    static void on_method_call(GDBusConnection*, const char* sender, const char* path, const char* interface,
                               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self);
    static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                     const char* property, GError** error, gpointer self);

    GDBusConnection* connection_;
    std::string item_id_;
    std::string bus_name_;
    GVariant* icon_pixmap_;
    Handlers handlers_;
    std::unique_ptr<DbusMenu> menu_;
    guint registration_ = 0;
    guint owner_id_ = 0;
    guint watcher_id_ = 0;
};

}  // namespace fw::platform
