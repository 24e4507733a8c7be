#pragma once
// A menu exported on the session bus as a com.canonical.dbusmenu object.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gio/gio.h>

#include "fw/result.hpp"
#include "fw/tray.hpp"

namespace fw::platform {

class DbusMenu {
public:
    using ClickHandler = std::function<void(const std::string& item_id)>;

    // Exports the object at `object_path`; runs on the thread-default main context.
    static Result<std::unique_ptr<DbusMenu>> export_on(GDBusConnection* connection, std::string object_path, Menu menu,
                                                       ClickHandler on_click);
    ~DbusMenu();
    DbusMenu(const DbusMenu&) = delete;
    DbusMenu& operator=(const DbusMenu&) = delete;

    // Replaces every item and announces the new layout revision.
    void set_menu(Menu menu);

    const std::string& object_path() const { return object_path_; }

private:
    // One exported entry; ids are never reused, so a click on an item of an
    // older layout matches nothing.
    struct Node {
        std::int32_t id;
        MenuEntry entry;
    };

    // An item's properties by name, as floating values.
    using Properties = std::map<std::string, GVariant*>;

    DbusMenu(GDBusConnection* connection, std::string object_path, ClickHandler on_click);
    void assign(Menu menu);
    const Node* find(std::int32_t id) const;
    bool known(std::int32_t id) const { return id == 0 || find(id) != nullptr; }
    std::optional<Properties> properties_of(std::int32_t id) const;
    GVariant* layout(std::int32_t parent_id, bool with_children, const std::vector<std::string>& names,
                     GError** error) const;
    GVariant* group_properties(GVariant* ids, const std::vector<std::string>& names) const;
    // Adds the item id that a click on `id` picks; false when `id` is no item of this layout.
    bool collect_pick(std::int32_t id, std::string_view event_id, std::vector<std::string>& picks) const;
    void deliver(const std::vector<std::string>& picks) const;
    // Event and EventGroup answer first, then deliver their picks in order.
    void handle_event(GDBusMethodInvocation* invocation, GVariant* parameters) const;
    void handle_event_group(GDBusMethodInvocation* invocation, GVariant* parameters) const;
    void handle_about_to_show_group(GDBusMethodInvocation* invocation, GVariant* parameters) const;
    void handle_get_property(GDBusMethodInvocation* invocation, GVariant* parameters) const;

    static void on_method_call(GDBusConnection*, const char* sender, const char* path, const char* interface,
                               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self);
    static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                     const char* property, GError** error, gpointer self);

    GDBusConnection* connection_;
    std::string object_path_;
    ClickHandler on_click_;
    guint registration_ = 0;
    std::uint32_t revision_ = 0;
    std::int32_t next_id_ = 1;
    std::vector<Node> nodes_;
};

// The dbusmenu "shortcut" of an accelerator such as "Ctrl+Shift+Q": {"Control", "Shift", "Q"}.
std::vector<std::string> shortcut_keys(const std::string& accelerator);

}  // namespace fw::platform
