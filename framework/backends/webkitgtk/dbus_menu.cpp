#include "dbus_menu.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace fw::platform {
namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";
constexpr std::int32_t kRootId = 0;
// The protocol version whose whole interface is served here; clients of version 3
// and later send only the grouped calls.
constexpr std::uint32_t kVersion = 3;

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interface_info() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

// dbusmenu labels treat "_" as a mnemonic mark; doubled, it shows as itself.
std::string escape_mnemonics(const std::string& label) {
    std::string escaped;
    escaped.reserve(label.size());
    for (char c : label) {
        if (c == '_') escaped += '_';
        escaped += c;
    }
    return escaped;
}

// The properties of one node, as a name-sorted map of floating variants' owners.
using Properties = std::map<std::string, GVariant*>;

Properties root_properties() { return {{"children-display", g_variant_new_string("submenu")}}; }

GVariant* shortcut_variant(const std::string& accelerator) {
    GVariantBuilder keys;
    g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
    for (const auto& key : shortcut_keys(accelerator)) g_variant_builder_add(&keys, "s", key.c_str());
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("aas"));
    g_variant_builder_add_value(&shortcuts, g_variant_builder_end(&keys));
    return g_variant_builder_end(&shortcuts);
}

Properties entry_properties(const MenuEntry& entry) {
    if (std::holds_alternative<MenuSeparator>(entry)) {
        return {{"type", g_variant_new_string("separator")}, {"visible", g_variant_new_boolean(TRUE)}};
    }
    const auto& item = std::get<MenuItem>(entry);
    Properties props{{"label", g_variant_new_string(escape_mnemonics(item.label).c_str())},
                     {"enabled", g_variant_new_boolean(item.enabled)},
                     {"visible", g_variant_new_boolean(TRUE)}};
    if (item.accelerator && !item.accelerator->empty()) props["shortcut"] = shortcut_variant(*item.accelerator);
    return props;
}

// The property names a caller asked for; empty means all.
using Names = std::vector<std::string>;

Names names_of(GVariant* property_names) {
    gsize count = 0;
    const char** names = g_variant_get_strv(property_names, &count);
    Names result(names, names + count);
    g_free(names);
    return result;
}

// a{sv} of the wanted properties; the floating values of the others are dropped.
GVariant* properties_dict(Properties props, const Names& names) {
    GVariantBuilder dict;
    g_variant_builder_init(&dict, G_VARIANT_TYPE("a{sv}"));
    for (auto& [name, value] : props) {
        if (names.empty() || std::find(names.begin(), names.end(), name) != names.end()) {
            g_variant_builder_add(&dict, "{sv}", name.c_str(), value);
        } else {
            g_variant_unref(g_variant_ref_sink(value));
        }
    }
    return g_variant_builder_end(&dict);
}

GVariant* layout_node(std::int32_t id, Properties props, const Names& names, GVariantBuilder* children) {
    GVariant* child_array = children ? g_variant_builder_end(children)
                                     : g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0);
    return g_variant_new("(i@a{sv}@av)", id, properties_dict(std::move(props), names), child_array);
}

}  // namespace

std::vector<std::string> shortcut_keys(const std::string& accelerator) {
    static const std::map<std::string, std::string> modifiers = {
        {"ctrl", "Control"}, {"control", "Control"}, {"cmdorctrl", "Control"}, {"commandorcontrol", "Control"},
        {"alt", "Alt"},      {"option", "Alt"},      {"shift", "Shift"},       {"super", "Super"},
        {"meta", "Super"},   {"cmd", "Super"},       {"command", "Super"}};
    std::vector<std::string> keys;
    std::size_t start = 0;
    for (std::size_t plus; (plus = accelerator.find('+', start)) != std::string::npos; start = plus + 1) {
        std::string part = accelerator.substr(start, plus - start);
        std::string lower = part;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        auto modifier = modifiers.find(lower);
        keys.push_back(modifier != modifiers.end() ? modifier->second : part);
    }
    keys.push_back(accelerator.substr(start));  // the key itself comes last
    return keys;
}

DbusMenu::DbusMenu(GDBusConnection* connection, std::string object_path, ClickHandler on_click)
    : connection_(G_DBUS_CONNECTION(g_object_ref(connection))),
      object_path_(std::move(object_path)),
      on_click_(std::move(on_click)) {}

Result<std::unique_ptr<DbusMenu>> DbusMenu::export_on(GDBusConnection* connection, std::string object_path, Menu menu,
                                                      ClickHandler on_click) {
    std::unique_ptr<DbusMenu> self(new DbusMenu(connection, std::move(object_path), std::move(on_click)));
    self->assign(std::move(menu));
    static const GDBusInterfaceVTable vtable = {&DbusMenu::on_method_call, &DbusMenu::on_get_property, nullptr, {}};
    GError* error = nullptr;
    self->registration_ = g_dbus_connection_register_object(connection, self->object_path_.c_str(), interface_info(),
                                                            &vtable, self.get(), nullptr, &error);
    if (self->registration_ == 0) {
        std::string message = std::string("cannot export the tray menu: ") + error->message;
        g_error_free(error);
        return err(message);
    }
    return self;
}

DbusMenu::~DbusMenu() {
    if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
    g_object_unref(connection_);
}

void DbusMenu::assign(Menu menu) {
    nodes_.clear();
    nodes_.reserve(menu.entries.size());
    for (auto& entry : menu.entries) nodes_.push_back(Node{next_id_++, std::move(entry)});
    ++revision_;
}

void DbusMenu::set_menu(Menu menu) {
    assign(std::move(menu));
    g_dbus_connection_emit_signal(connection_, nullptr, object_path_.c_str(), kInterface, "LayoutUpdated",
                                  g_variant_new("(ui)", revision_, kRootId), nullptr);
}

const DbusMenu::Node* DbusMenu::find(std::int32_t id) const {
    // Ids rise with the position, so the nodes are sorted by id.
    auto it = std::lower_bound(nodes_.begin(), nodes_.end(), id,
                               [](const Node& n, std::int32_t v) { return n.id < v; });
    return it != nodes_.end() && it->id == id ? &*it : nullptr;
}

GVariant* DbusMenu::layout(std::int32_t parent_id, bool with_children, const std::vector<std::string>& names,
                           GError** error) const {
    if (parent_id == kRootId) {
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        if (with_children) {
            for (const auto& node : nodes_) {
                g_variant_builder_add(&children, "v",
                                      layout_node(node.id, entry_properties(node.entry), names, nullptr));
            }
        }
        return layout_node(kRootId, root_properties(), names, &children);
    }
    const Node* node = find(parent_id);
    if (!node) {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no menu item with id %d", parent_id);
        return nullptr;
    }
    return layout_node(node->id, entry_properties(node->entry), names, nullptr);
}

std::optional<Properties> DbusMenu::properties_of(std::int32_t id) const {
    if (id == kRootId) return root_properties();
    if (const Node* node = find(id)) return entry_properties(node->entry);
    return std::nullopt;
}

GVariant* DbusMenu::group_properties(GVariant* ids, const std::vector<std::string>& names) const {
    GVariantBuilder groups;
    g_variant_builder_init(&groups, G_VARIANT_TYPE("a(ia{sv})"));
    auto add = [&](std::int32_t id, Properties props) {
        g_variant_builder_add(&groups, "(i@a{sv})", id, properties_dict(std::move(props), names));
    };
    gsize count = 0;
    const auto* wanted = static_cast<const std::int32_t*>(g_variant_get_fixed_array(ids, &count, sizeof(std::int32_t)));
    if (count == 0) {
        for (const auto& node : nodes_) add(node.id, entry_properties(node.entry));
    }
    for (gsize i = 0; i < count; ++i) {
        if (auto props = properties_of(wanted[i])) add(wanted[i], std::move(*props));
    }
    return g_variant_builder_end(&groups);
}

bool DbusMenu::collect_pick(std::int32_t id, std::string_view event_id, std::vector<std::string>& picks) const {
    if (id == kRootId) return true;  // "opened" and "closed" of the menu itself
    const Node* node = find(id);
    if (!node) return false;
    const auto* item = std::get_if<MenuItem>(&node->entry);
    if (item && item->enabled && event_id == "clicked") picks.push_back(item->id);
    return true;
}

void DbusMenu::deliver(const std::vector<std::string>& picks) const {
    // The handler may replace the menu, so the picks are copies and the handler is too.
    ClickHandler handler = on_click_;
    if (!handler) return;
    for (const auto& pick : picks) handler(pick);
}

void DbusMenu::handle_event(GDBusMethodInvocation* invocation, GVariant* parameters) const {
    std::int32_t id = 0;
    const char* event_id = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event_id, nullptr, nullptr);
    std::vector<std::string> picks;
    if (!collect_pick(id, event_id, picks)) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "no menu item with id %d", id);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    deliver(picks);
}

void DbusMenu::handle_event_group(GDBusMethodInvocation* invocation, GVariant* parameters) const {
    GVariant* events = g_variant_get_child_value(parameters, 0);
    std::vector<std::string> picks;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gsize count = g_variant_n_children(events);
    gsize unknown = 0;
    for (gsize i = 0; i < count; ++i) {
        std::int32_t id = 0;
        const char* event_id = nullptr;
        g_variant_get_child(events, i, "(i&svu)", &id, &event_id, nullptr, nullptr);
        if (!collect_pick(id, event_id, picks)) {
            g_variant_builder_add(&errors, "i", id);
            ++unknown;
        }
    }
    g_variant_unref(events);
    if (count > 0 && unknown == count) {
        g_variant_builder_clear(&errors);
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "no menu item with any of the ids given");
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", g_variant_builder_end(&errors)));
    deliver(picks);
}

void DbusMenu::handle_about_to_show_group(GDBusMethodInvocation* invocation, GVariant* parameters) const {
    GVariant* ids = g_variant_get_child_value(parameters, 0);
    gsize count = 0;
    const auto* wanted = static_cast<const std::int32_t*>(g_variant_get_fixed_array(ids, &count, sizeof(std::int32_t)));
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gsize unknown = 0;
    for (gsize i = 0; i < count; ++i) {
        if (!known(wanted[i])) {
            g_variant_builder_add(&errors, "i", wanted[i]);
            ++unknown;
        }
    }
    g_variant_unref(ids);
    if (count > 0 && unknown == count) {
        g_variant_builder_clear(&errors);
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "no menu item with any of the ids given");
        return;
    }
    // The layout is always current when a menu opens: no item needs an update.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_builder_end(&errors)));
}

void DbusMenu::handle_get_property(GDBusMethodInvocation* invocation, GVariant* parameters) const {
    std::int32_t id = 0;
    const char* name = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &name);
    auto props = properties_of(id);
    if (!props) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "no menu item with id %d", id);
        return;
    }
    GVariant* value = nullptr;
    for (auto& [key, property] : *props) {
        g_variant_ref_sink(property);
        if (key == name) {
            value = property;
        } else {
            g_variant_unref(property);
        }
    }
    if (!value) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "menu item %d has no property %s", id, name);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
}

void DbusMenu::on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<DbusMenu*>(data);
    std::string_view name(method);
    if (name == "GetLayout") {
        std::int32_t parent_id = 0;
        std::int32_t depth = 0;
        GVariant* property_names = nullptr;
        g_variant_get(parameters, "(ii@as)", &parent_id, &depth, &property_names);
        GError* error = nullptr;
        GVariant* node = self->layout(parent_id, depth != 0, names_of(property_names), &error);
        g_variant_unref(property_names);
        if (!node) {
            g_dbus_method_invocation_take_error(invocation, error);
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", self->revision_, node));
    } else if (name == "GetGroupProperties") {
        GVariant* ids = nullptr;
        GVariant* property_names = nullptr;
        g_variant_get(parameters, "(@ai@as)", &ids, &property_names);
        GVariant* groups = self->group_properties(ids, names_of(property_names));
        g_variant_unref(ids);
        g_variant_unref(property_names);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", groups));
    } else if (name == "GetProperty") {
        self->handle_get_property(invocation, parameters);
    } else if (name == "Event") {
        self->handle_event(invocation, parameters);
    } else if (name == "EventGroup") {
        self->handle_event_group(invocation, parameters);
    } else if (name == "AboutToShow") {
        std::int32_t id = 0;
        g_variant_get(parameters, "(i)", &id);
        if (!self->known(id)) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  "no menu item with id %d", id);
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        self->handle_about_to_show_group(invocation, parameters);
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "unknown method %s", method);
    }
}

GVariant* DbusMenu::on_get_property(GDBusConnection*, const char*, const char*, const char*, const char* property,
                                    GError** error, gpointer) {
    std::string_view name(property);
    if (name == "Version") return g_variant_new_uint32(kVersion);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "unknown property %s", property);
    return nullptr;
}

}  // namespace fw::platform
