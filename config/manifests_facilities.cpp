// Manifests of the registered facilities other than the file-system one.

#include "config/permissions.hpp"

namespace tovrandel::config {

namespace {

using fw::acl::Manifest;
using fw::acl::manifest_by_rule;
using fw::acl::Permission;

// Asking and confirming are message boxes too.
Manifest dialog_manifest() {
    // The second list refers to permissions by identifier. The two aliases added below are not in
    // it, so it names allow-message but neither allow-ask nor allow-confirm.
    Manifest dialog = manifest_by_rule({"message", "open", "save"}, {"allow-message", "allow-save", "allow-open"});
    // Each alias gets the permissions built for "message" under a new identifier: "ask" yields
    // allow-ask and deny-ask, and both still concern the command message. The permissions are
    // built afresh in each pass because add_permission is handed them by move.
    for (const char* alias : {"ask", "confirm"}) {
        Permission allow = fw::acl::allow_permission("message");
        allow.identifier = std::string("allow-") + alias;
        fw::acl::add_permission(dialog, std::move(allow));
        Permission deny = fw::acl::deny_permission("message");
        deny.identifier = std::string("deny-") + alias;
        fw::acl::add_permission(dialog, std::move(deny));
    }
    return dialog;
}

// The web addresses the opener accepts by default; it names no command.
Manifest opener_manifest() {
    // The list already names allow-default-urls, which only comes into being further down, so the
    // two spellings must stay the same.
    Manifest opener = manifest_by_rule({"open_path", "open_url", "reveal_item_in_dir"},
                                       {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"});
    Permission urls;
    urls.identifier = "allow-default-urls";
    // The scope list is optional and starts out absent; it must be created before the loop can
    // push into it.
    urls.scope_allowed.emplace();
    for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
        // Each pattern becomes its own object, the first being {"url": "mailto:*"}.
        urls.scope_allowed->push_back(nlohmann::json::object({{"url", pattern}}));
    }
    fw::acl::add_permission(opener, std::move(urls));
    return opener;
}

}  // namespace

// Each entry is assigned under its key, so an existing one with that key is replaced and the other
// entries of the map stay as they are.
void add_facility_manifests(fw::acl::ManifestMap& manifests) {
    manifests.insert_or_assign(
        "clipboard-manager",
        manifest_by_rule({"clear", "read_image", "read_text", "write_html", "write_image", "write_text"}, {}));

    manifests.insert_or_assign("dialog", dialog_manifest());

    // All sixteen commands have their allow permission in the second list. Commands are spelled
    // with underscores and identifiers with hyphens, so delete_channel pairs with
    // allow-delete-channel; a new command needs an entry in both lists to keep this.
    manifests.insert_or_assign(
        "notification",
        manifest_by_rule(
            {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
             "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
             "register_listener", "remove_active", "request_permission", "show"},
            {"allow-is-permission-granted", "allow-request-permission", "allow-notify", "allow-register-action-types",
             "allow-register-listener", "allow-cancel", "allow-get-pending", "allow-remove-active", "allow-get-active",
             "allow-check-permissions", "allow-show", "allow-batch", "allow-list-channels", "allow-delete-channel",
             "allow-create-channel", "allow-permission-state"}));

    manifests.insert_or_assign("opener", opener_manifest());

    // Five commands are declared, but the second list names the permission of open alone.
    manifests.insert_or_assign("shell",
                               manifest_by_rule({"execute", "kill", "open", "spawn", "stdin_write"}, {"allow-open"}));

    // As with notifications, each of the fourteen commands is matched by an allow identifier,
    // though in a different order.
    manifests.insert_or_assign(
        "store", manifest_by_rule({"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load",
                                   "reload", "reset", "save", "set", "values"},
                                  {"allow-load", "allow-get-store", "allow-set", "allow-get", "allow-has",
                                   "allow-delete", "allow-clear", "allow-reset", "allow-keys", "allow-values",
                                   "allow-entries", "allow-length", "allow-reload", "allow-save"}));

    manifests.insert_or_assign("window-state",
                               manifest_by_rule({"filename", "restore_state", "save_window_state"},
                                                {"allow-filename", "allow-restore-state", "allow-save-window-state"}));
}

}  // namespace tovrandel::config
