// The capability of window `main`: the facility commands its page may call,
// each from the application's own pages in that window only, and the scopes
// of the commands that touch paths or web addresses.

#include <array>

#include "config/permissions.hpp"

namespace tovrandel::config {

namespace {

// The views point at string literals, which live as long as the program, so nothing here owns
// text.
struct FacilityGrant {
    std::string_view facility;
    std::vector<std::string_view> commands;
};

// Each pair of facility and command becomes one full name: "app" with "version" gives
// "plugin:app|version". The array size is part of the type, so adding a facility means raising 16
// as well.
const std::array<FacilityGrant, 16> granted_commands = {{
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "toolkit_version", "version"}},
    {"clipboard-manager", {"read_text", "write_text"}},
    {"dialog", {"open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs", {"exists", "read_text_file", "stat", "write_text_file"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"notification",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
      "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
      "register_listener", "remove_active", "request_permission", "show"}},
    {"opener", {"open_path", "open_url", "reveal_item_in_dir"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"shell", {"open"}},
    {"store",
     {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload", "reset", "save",
      "set", "values"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window", {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
                "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
                "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
                "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
                "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
                "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
                "scale_factor",       "scene_identifier",   "theme",           "title"}},
}};

// Ties one command to its scope. The key is the link between the command's allowed entry and the
// scope stored in the capability; the member is the JSON name under which each pattern is filed.
struct ScopedCommand {
    std::uint64_t key;
    std::string_view command;
    std::string_view member;
    std::vector<std::string_view> patterns;
};

// Keys must stay distinct, since a command finds its scope by key alone. The command text must
// match the full name that build_main_capability() puts together, character for character;
// otherwise scope_key_of() finds no row and the command is granted without a key.
const std::array<ScopedCommand, 7> scoped_commands = {{
    {1, "plugin:opener|open_url", "url", {"http://**", "https://**"}},
    {2, "plugin:opener|open_path", "path", {"**"}},
    {3, "plugin:opener|reveal_item_in_dir", "path", {"**"}},
    {4, "plugin:fs|read_text_file", "path", {"**"}},
    {5, "plugin:fs|write_text_file", "path", {"**"}},
    {6, "plugin:fs|exists", "path", {"**"}},
    {7, "plugin:fs|stat", "path", {"**"}},
}};

// Compares whole names, so "plugin:fs|stat" gives 7 while "plugin:app|version", which has no row,
// gives nullopt.
std::optional<std::uint64_t> scope_key_of(std::string_view command) {
    for (const auto& scoped : scoped_commands) {
        if (scoped.command == command) return scoped.key;
    }
    return std::nullopt;
}

fw::acl::CommandScope scope_of(const ScopedCommand& scoped) {
    fw::acl::CommandScope scope;
    for (const auto pattern : scoped.patterns) {
        scope.allow.push_back(nlohmann::json::object({{scoped.member, pattern}}));
    }
    return scope;
}

}  // namespace

// Flattens the grant table into one entry per command, then stores the scopes under the keys those
// entries carry. The loops could run in either order, because scope_key_of() reads the constant
// table and not the capability being filled.
fw::acl::Capability build_main_capability() {
    const fw::Glob main_window = fw::Glob::parse("main").value();  // a plain label always parses

    fw::acl::Capability capability;
    for (const auto& grant : granted_commands) {
        for (const auto command : grant.commands) {
            std::string name = "plugin:" + std::string(grant.facility) + "|" + std::string(command);
            // The entry has to be built before the next statement, which moves the name away while
            // scope_key_of() still needs it here.
            fw::acl::AllowedCommand entry{fw::acl::ExecutionContext::local(), {main_window}, {}, scope_key_of(name)};
            capability.allowed.emplace(std::move(name), std::vector{std::move(entry)});
        }
    }
    // Every row is stored under its own key, whether or not a granted command refers to it, so a
    // row and its grant must be kept in step by hand.
    for (const auto& scoped : scoped_commands) capability.scopes.emplace(scoped.key, scope_of(scoped));
    capability.app_command_check = false;
    return capability;
}

}  // namespace tovrandel::config
