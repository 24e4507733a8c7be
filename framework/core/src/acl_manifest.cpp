/*
 * Builds permission manifests and looks things up in them. manifest_by_rule makes an allow and a
 * deny permission for each command and files them through add_permission under their identifiers,
 * where find_permission later finds them.
 */
#include <algorithm>

#include "fw/acl.hpp"

namespace fw::acl {

namespace {

template <class Map>
const typename Map::mapped_type* find_in(const Map& map, std::string_view key) {
    // The result points into the map, so it is valid only while that entry lives; null means the
    // key is absent.
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const Manifest* find_manifest(const ManifestMap& manifests, std::string_view key) { return find_in(manifests, key); }

const Permission* find_permission(const Manifest& manifest, std::string_view identifier) {
    return find_in(manifest.permissions, identifier);
}

const PermissionSet* find_permission_set(const Manifest& manifest, std::string_view identifier) {
    return find_in(manifest.permission_sets, identifier);
}

MemberRef split_member(std::string_view member) {
    // Splitting at the last colon keeps a key that has its own: "core:event:default" gives
    // "core:event" and "default". Both parts are views into the argument's text.
    const auto colon = member.rfind(':');
    if (colon == std::string_view::npos) return {{}, member};
    return {member.substr(0, colon), member.substr(colon + 1)};
}

std::string command_slug(std::string_view command) {
    std::string slug(command);
    // "read_text" becomes "read-text" in identifiers, while the permission's command list keeps
    // the original spelling.
    std::replace(slug.begin(), slug.end(), '_', '-');
    return slug;
}

Permission allow_permission(std::string_view command) {
    Permission p;
    p.identifier = "allow-" + command_slug(command);
    p.commands_allowed.emplace_back(command);
    return p;
}

Permission deny_permission(std::string_view command) {
    Permission p;
    p.identifier = "deny-" + command_slug(command);
    p.commands_denied.emplace_back(command);
    return p;
}

void add_permission(Manifest& manifest, Permission permission) {
    // Copied first, because the permission is moved into the map; an existing one with the same
    // identifier is replaced.
    std::string key = permission.identifier;
    manifest.permissions.insert_or_assign(std::move(key), std::move(permission));
}

void add_permission_set(Manifest& manifest, PermissionSet set) {
    std::string key = set.identifier;
    manifest.permission_sets.insert_or_assign(std::move(key), std::move(set));
}

Manifest manifest_by_rule(const std::vector<std::string_view>& commands, std::vector<std::string> default_members) {
    Manifest manifest;
    manifest.default_set = PermissionSet{"default", "", std::move(default_members)};
    for (const auto command : commands) {
        add_permission(manifest, allow_permission(command));
        add_permission(manifest, deny_permission(command));
    }
    return manifest;
}

}  // namespace fw::acl
