/*
 * Checks the complete manifest table against expected values written out by hand: keys, counts,
 * identifiers, commands, scopes and orders. The tests read one shared map through manifests() and
 * manifest(), and turn its parts into plain string lists with keys_of and paths_of, so that a
 * mismatch prints readably. General rules are checked over the whole map, with the exceptions
 * listed by name, and chosen entries are then checked in full. Tests on default sets use
 * acl_test::reach to follow members across manifests.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/permissions.hpp"
#include "permission_reach.hpp"

namespace {

using fw::acl::ManifestMap;
using fw::acl::Permission;
using Strings = std::vector<std::string>;

// The map is built on the first call and lives until the program ends, so references and pointers
// into it stay valid across tests.
const ManifestMap& manifests() {
    static const ManifestMap map = tovrandel::config::build_manifest_map();
    return map;
}

// The key must name an existing manifest, since the result is dereferenced. EXPECT_NE is used
// because the ASSERT_ macros return without a value and so fit only void functions.
const fw::acl::Manifest& manifest(std::string_view key) {
    const auto* found = fw::acl::find_manifest(manifests(), key);
    EXPECT_NE(found, nullptr) << key;
    return *found;
}

// Keys come out in the map's own iteration order, unsorted here, which is what lets the tests on
// ordering use this helper.
Strings keys_of(const auto& map) {
    Strings keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

// Counts single scope entries, not the permissions that hold them; a permission without a scope
// adds 0. For "fs" the result is 145 entries from 75 permissions.
std::size_t scope_entry_count(const fw::acl::Manifest& m) {
    std::size_t n = 0;
    for (const auto& [id, p] : m.permissions) n += p.scope_allowed ? p.scope_allowed->size() : 0;
    return n;
}

// In byte order "core" precedes "core:app", because a prefix sorts before its extensions. Lookup
// takes whole keys only: neither the longer "core:path:default" nor the shorter "cor" finds a
// neighbour.
TEST(ManifestMap, HoldsTheEighteenInByteOrder) {
    EXPECT_EQ(keys_of(manifests()),
              (Strings{"clipboard-manager", "core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                       "core:resources", "core:tray", "core:webview", "core:window", "dialog", "fs", "notification",
                       "opener", "shell", "store", "window-state"}));
    EXPECT_EQ(fw::acl::find_manifest(manifests(), "core:path:default"), nullptr);
    EXPECT_EQ(fw::acl::find_manifest(manifests(), "cor"), nullptr);
    // The split falls at the last colon; splitting at the first would give "core" and
    // "path:default", which name nothing.
    const auto ref = fw::acl::split_member("core:path:default");
    EXPECT_EQ(ref.manifest_key, "core:path");
    EXPECT_EQ(ref.identifier, "default");
}

struct Counts {
    const char* key;
    std::size_t permissions, default_members, sets, scope_entries;
};

// Most figures are twice a number of commands, one permission to allow and one to deny each:
// core:window has 78 commands and so 156 permissions. opener has 3 commands, giving 6, plus
// "allow-default-urls", which makes 7 and holds its 4 scope entries.
TEST(ManifestMap, CountsOfEveryManifest) {
    const std::vector<Counts> expected = {
        {"clipboard-manager", 12, 0, 0, 0},
        {"core", 0, 9, 0, 0},
        {"core:app", 30, 8, 0, 0},
        {"core:event", 8, 4, 0, 0},
        {"core:image", 10, 5, 0, 0},
        {"core:menu", 44, 22, 0, 0},
        {"core:path", 16, 8, 0, 0},
        {"core:resources", 2, 1, 0, 0},
        {"core:tray", 24, 12, 0, 0},
        {"core:webview", 36, 4, 0, 0},
        {"core:window", 156, 28, 0, 0},
        {"dialog", 10, 3, 0, 0},
        {"fs", 140, 3, 151, 145},
        {"notification", 32, 16, 0, 0},
        {"opener", 7, 3, 0, 4},
        {"shell", 10, 1, 0, 0},
        {"store", 28, 14, 0, 0},
        {"window-state", 6, 3, 0, 0},
    };
    // With equal sizes and distinct keys in the table, looking up each row below leaves no
    // manifest uncounted.
    ASSERT_EQ(expected.size(), manifests().size());
    for (const auto& c : expected) {
        SCOPED_TRACE(c.key);
        const auto& m = manifest(c.key);
        EXPECT_EQ(m.permissions.size(), c.permissions);
        // Stops the test before the dereference on the next line if a default set is absent.
        ASSERT_TRUE(m.default_set);
        EXPECT_EQ(m.default_set->members.size(), c.default_members);
        EXPECT_EQ(m.permission_sets.size(), c.sets);
        EXPECT_EQ(scope_entry_count(m), c.scope_entries);
    }
}

TEST(ManifestMap, FieldsAbsentThroughout) {
    for (const auto& [key, m] : manifests()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(m.default_set->identifier, "default");
        EXPECT_EQ(m.default_set->description, "");
        EXPECT_FALSE(m.global_scope_schema);
        // The default set lives in its own field, not among the named sets. reach_into relies on
        // this: it treats "default" as the case left over after both lookups miss.
        EXPECT_EQ(fw::acl::find_permission_set(m, "default"), nullptr);
        for (const auto& [id, p] : m.permissions) {
            EXPECT_EQ(id, p.identifier);
            // Four optional fields are tested at once; a value in any of them fails the check.
            EXPECT_FALSE(p.description || p.scope_denied || p.platforms || p.version) << id;
        }
        for (const auto& [id, s] : m.permission_sets) {
            EXPECT_EQ(id, s.identifier);
            EXPECT_EQ(s.description, "");
            // Permissions and sets share one space of names. reach_into tries permissions first,
            // so a set with the same name as a permission would never be followed.
            EXPECT_EQ(fw::acl::find_permission(m, id), nullptr) << id << " is both a permission and a set";
        }
    }
}

// Every permission outside this list is "allow-D" allowing C alone or
// "deny-D" denying C alone, and comes with its twin.
const std::set<std::string> off_rule = {"dialog/allow-ask",
                                        "dialog/allow-confirm",
                                        "dialog/deny-ask",
                                        "dialog/deny-confirm",
                                        "opener/allow-default-urls",
                                        "fs/allow-read-text-file-lines",
                                        "fs/allow-write-file",
                                        "fs/deny-webview-data-linux",
                                        "fs/deny-webview-data-windows",
                                        "fs/scope",
                                        "fs/create-app-specific-dirs",
                                        "fs/read-all",
                                        "fs/read-app-specific-dirs-recursive",
                                        "fs/read-dirs",
                                        "fs/read-files",
                                        "fs/read-meta",
                                        "fs/write-all",
                                        "fs/write-files"};

TEST(ManifestMap, PermissionsFollowTheRuleBarTheExceptions) {
    for (const auto& [key, m] : manifests()) {
        for (const auto& [id, p] : m.permissions) {
            const std::string where = key + "/" + id;
            if (off_rule.contains(where) || id.starts_with("scope-")) continue;
            // An id without "allow-" is taken as a denial; one with some other prefix then fails
            // the name comparison below, which expects "deny-".
            const bool allow = id.starts_with("allow-");
            const auto& named = allow ? p.commands_allowed : p.commands_denied;
            const auto& other = allow ? p.commands_denied : p.commands_allowed;
            // Must hold before named[0] is read below.
            ASSERT_EQ(named.size(), 1u) << where;
            EXPECT_TRUE(other.empty()) << where;
            EXPECT_FALSE(p.scope_allowed) << where;
            // For "allow-set-size" the one command is "set_size", its slug is "set-size", and the
            // twin looked up next is "deny-set-size".
            EXPECT_EQ(id, (allow ? "allow-" : "deny-") + fw::acl::command_slug(named[0])) << where;
            const std::string twin = (allow ? "deny-" : "allow-") + fw::acl::command_slug(named[0]);
            EXPECT_NE(fw::acl::find_permission(m, twin), nullptr) << where;
        }
    }
}

// When found is false the two command lists go unread and are left empty in the table.
struct Lookup {
    const char* key;
    const char* identifier;
    bool found;
    Strings allowed;
    Strings denied;
};

// The rows include near misses, such as "allow-set-siz" beside "allow-set-size" and
// "allow-set-size-constraints", to show that an identifier must match in full. Command lists are
// compared in stored order, so reordering one is a failure too.
TEST(ManifestMap, PermissionLookups) {
    const std::vector<Lookup> cases = {
        {"core", "allow-new", false, {}, {}},
        {"core:app", "allow-toolkit-version", true, {"toolkit_version"}, {}},
        {"core:app", "deny-toolkit-version", true, {}, {"toolkit_version"}},
        {"core:app", "allow-app-hide", true, {"app_hide"}, {}},
        {"core:event", "allow-emit", true, {"emit"}, {}},
        {"core:event", "deny-emit-to", true, {}, {"emit_to"}},
        {"core:image", "allow-new", true, {"new"}, {}},
        {"core:menu", "allow-new", true, {"new"}, {}},
        {"core:menu", "allow-set-as-windows-menu-for-nsapp", true, {"set_as_windows_menu_for_nsapp"}, {}},
        {"core:menu", "allow-set-visible", false, {}, {}},
        {"core:path", "deny-resolve-directory", true, {}, {"resolve_directory"}},
        {"core:resources", "deny-close", true, {}, {"close"}},
        {"core:tray", "allow-new", true, {"new"}, {}},
        {"core:window", "allow-set-size", true, {"set_size"}, {}},
        {"core:window", "allow-set-size-constraints", true, {"set_size_constraints"}, {}},
        {"core:window", "allow-set-siz", false, {}, {}},
        {"core:window", "deny-show", true, {}, {"show"}},
        {"core:window", "deny-set-visible-on-all-workspaces", true, {}, {"set_visible_on_all_workspaces"}},
        {"core:window", "allow-print", false, {}, {}},
        {"dialog", "allow-ask", true, {"message"}, {}},
        {"dialog", "allow-confirm", true, {"message"}, {}},
        {"dialog", "deny-confirm", true, {}, {"message"}},
        {"opener", "allow-default-urls", true, {}, {}},
        {"store", "allow-get", true, {"get"}, {}},
        {"store", "allow-get-store", true, {"get_store"}, {}},
        {"window-state", "deny-save-window-state", true, {}, {"save_window_state"}},
        {"fs", "allow-read-text-file-lines", true, {"read_text_file_lines", "read_text_file_lines_next"}, {}},
        {"fs", "deny-read-text-file-lines", true, {}, {"read_text_file_lines"}},
        {"fs", "allow-read-text-file-lines-next", true, {"read_text_file_lines_next"}, {}},
        {"fs", "allow-write-file", true, {"write_file", "open", "write"}, {}},
        {"fs", "deny-write-file", true, {}, {"write_file"}},
        {"fs", "create-app-specific-dirs", true, {"mkdir", "scope-app-index"}, {}},
        {"fs",
         "read-app-specific-dirs-recursive",
         true,
         {"read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
          "scope-app-recursive"},
         {}},
        {"fs", "read-meta", true, {"read_dir", "stat", "lstat", "fstat", "exists", "size"}, {}},
        {"fs",
         "write-files",
         true,
         {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file", "write_text_file"},
         {}},
        {"fs", "deny-webview-data-linux", true, {}, {}},
        {"fs", "scope", true, {}, {}},
        {"fs", "allow-app-read", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + c.identifier);
        const auto* p = fw::acl::find_permission(manifest(c.key), c.identifier);
        // Presence is compared with the expected flag, so a permission that should be absent but
        // exists fails as well; rows that are rightly absent stop at the next line.
        ASSERT_EQ(p != nullptr, c.found);
        if (!p) continue;
        EXPECT_EQ(p->commands_allowed, c.allowed);
        EXPECT_EQ(p->commands_denied, c.denied);
    }
}

Strings first_keys(const fw::acl::Manifest& m, std::size_t n) {
    Strings keys = keys_of(m.permissions);
    // The minimum keeps resize from padding a short list with empty strings.
    keys.resize(std::min(n, keys.size()));
    return keys;
}

// Two kinds of order are fixed here. Permission maps iterate by identifier, while a default set
// keeps its members as stored: dialog lists message, save, open in the set but message, open, save
// in the map.
TEST(ManifestMap, OrdersOfMapsAndMembers) {
    EXPECT_EQ(first_keys(manifest("core:app"), 1), Strings{"allow-app-hide"});
    EXPECT_EQ(manifest("core:app").default_set->members.front(), "allow-version");
    EXPECT_EQ(first_keys(manifest("core:event"), 2), (Strings{"allow-emit", "allow-emit-to"}));
    EXPECT_EQ(keys_of(manifest("opener").permissions),
              (Strings{"allow-default-urls", "allow-open-path", "allow-open-url", "allow-reveal-item-in-dir",
                       "deny-open-path", "deny-open-url", "deny-reveal-item-in-dir"}));
    EXPECT_EQ(keys_of(manifest("dialog").permissions),
              (Strings{"allow-ask", "allow-confirm", "allow-message", "allow-open", "allow-save", "deny-ask",
                       "deny-confirm", "deny-message", "deny-open", "deny-save"}));
    EXPECT_EQ(manifest("dialog").default_set->members, (Strings{"allow-message", "allow-save", "allow-open"}));
    EXPECT_EQ(manifest("opener").default_set->members,
              (Strings{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
    EXPECT_EQ(manifest("shell").default_set->members, Strings{"allow-open"});
    EXPECT_TRUE(manifest("clipboard-manager").default_set->members.empty());

    const auto tray = keys_of(manifest("core:tray").permissions);
    const auto icon = std::find(tray.begin(), tray.end(), "allow-set-icon");
    // Three keys must be left from this point before the range is copied on the next line.
    ASSERT_LE(icon + 3, tray.end());
    EXPECT_EQ(Strings(icon, icon + 3),
              (Strings{"allow-set-icon", "allow-set-icon-as-template", "allow-set-icon-with-as-template"}));

    // Each manifest lists its "allow-" half, then its "deny-" half, in the same command order.
    const auto window = keys_of(manifest("core:window").permissions);
    // The loop reads indices up to 77 + 78 = 155, so the size has to be certain first.
    ASSERT_EQ(window.size(), 156u);
    for (std::size_t i = 0; i < 78; ++i) {
        ASSERT_TRUE(window[i].starts_with("allow-"));
        // Dropping "allow-" (6 characters) and "deny-" (5) leaves the shared part: entry 0,
        // "allow-activity-name", is paired with entry 78, "deny-activity-name".
        EXPECT_EQ(window[i].substr(6), window[78 + i].substr(5));
    }
    EXPECT_EQ(window.front(), "allow-activity-name");
    EXPECT_EQ(window.back(), "deny-unminimize");
}

TEST(ManifestMap, DefaultMembersAreOwnAllowPermissions) {
    for (const auto& [key, m] : manifests()) {
        // These two do not fit the pattern: core's members point to the default sets of other
        // manifests, and fs builds its default from grouped permissions.
        if (key == "core" || key == "fs") continue;
        for (const auto& member : m.default_set->members) {
            EXPECT_TRUE(member.starts_with("allow-")) << key << "/" << member;
            EXPECT_NE(fw::acl::find_permission(m, member), nullptr) << key << "/" << member;
        }
    }
    EXPECT_EQ(manifest("core").default_set->members,
              (Strings{"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
                       "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
                       "core:tray:default"}));
}

// The nine member sets add up in stored order as path 8, event 4, window 28, webview 4, app 8,
// image 5, resources 1, menu 22 and tray 12, which makes 92.
TEST(CoreDefaultSet, ReachesNinetyTwoCommands) {
    const auto reached = acl_test::reach(manifests(), "core", *manifest("core").default_set);
    std::set<std::string> commands;
    for (const auto* p : reached) {
        ASSERT_EQ(p->commands_allowed.size(), 1u) << p->identifier;
        EXPECT_TRUE(p->commands_denied.empty());
        commands.insert(p->commands_allowed[0]);
    }
    // The count is taken on permissions, because the set of bare names merges a command such as
    // "new" that several facilities have.
    EXPECT_EQ(reached.size(), 92u);
    EXPECT_TRUE(commands.contains("toolkit_version"));
    // Names carry no facility here, so each of these must be missing from all the core defaults,
    // not just from one.
    for (const char* absent :
         {"create_webview", "print", "set_webview_zoom", "app_hide", "set_size", "toggle_maximize", "show"}) {
        EXPECT_FALSE(commands.contains(absent)) << absent;
    }
}

// ---- the file-system manifest

Strings paths_of(const Permission& p) {
    Strings paths;
    // value() throws when the permission has no allowed scope, so this helper is only for
    // permissions that carry one. Each entry must hold "path" and nothing else.
    for (const auto& entry : p.scope_allowed.value()) {
        EXPECT_EQ(entry.size(), 1u);
        paths.push_back(entry.at("path").get<std::string>());
    }
    return paths;
}

TEST(FsManifest, ScopePermissions) {
    const auto& fs = manifest("fs");
    const std::vector<std::pair<const char*, Strings>> cases = {
        {"scope-app",
         {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA", "$APPLOCALDATA/*", "$APPCACHE",
          "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
        {"scope-app-index", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
        {"scope-app-recursive",
         {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPCACHE",
          "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}},
        {"scope-home", {"$HOME", "$HOME/*"}},
        {"scope-home-index", {"$HOME"}},
        {"scope-exe-recursive", {"$EXE", "$EXE/**"}},
        {"scope-temp", {"$TEMP", "$TEMP/*"}},
        {"scope-appcache-recursive", {"$APPCACHE", "$APPCACHE/**"}},
        {"scope-localdata-index", {"$LOCALDATA"}},
    };
    for (const auto& [id, paths] : cases) {
        const auto* p = fw::acl::find_permission(fs, id);
        ASSERT_NE(p, nullptr) << id;
        // Scope permissions carry paths but no commands, so on their own they allow no operation;
        // the sets below pair them with a command group.
        EXPECT_TRUE(p->commands_allowed.empty() && p->commands_denied.empty()) << id;
        EXPECT_EQ(paths_of(*p), paths) << id;
    }
    std::size_t scopes = 0;
    // has_value() adds 1 or 0. The 75 agree with 25 folder names in three forms each, and the 145
    // entries with 24 x 5 plus 25 for "app".
    for (const auto& [id, p] : fs.permissions) scopes += p.scope_allowed.has_value();
    EXPECT_EQ(scopes, 75u);
    EXPECT_EQ(fw::acl::find_permission(fs, "scope")->scope_allowed, std::nullopt);
}

TEST(FsManifest, PermissionSets) {
    const auto& fs = manifest("fs");
    const std::vector<std::pair<const char*, Strings>> cases = {
        {"allow-app-read-recursive", {"read-all", "scope-app-recursive"}},
        {"allow-home-meta", {"read-meta", "scope-home-index"}},
        {"allow-applog-meta", {"read-meta", "scope-applog-index"}},
        {"allow-download-write", {"write-all", "scope-download"}},
        {"allow-video-write-recursive", {"write-all", "scope-video-recursive"}},
        {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
    };
    for (const auto& [id, members] : cases) {
        const auto* set = fw::acl::find_permission_set(fs, id);
        ASSERT_NE(set, nullptr) << id;
        EXPECT_EQ(set->members, members) << id;
    }
    // These groups bundle several commands but are stored as single permissions, so a lookup among
    // the sets must miss.
    for (const char* group : {"read-all", "read-dirs", "read-files", "read-meta", "write-all", "write-files"}) {
        EXPECT_EQ(fw::acl::find_permission_set(fs, group), nullptr) << group;
    }
    for (const auto& [id, set] : fs.permission_sets) {
        // Each member is a permission of fs itself, so following one of these named sets ends
        // after one step.
        for (const auto& member : set.members) EXPECT_NE(fw::acl::find_permission(fs, member), nullptr) << member;
    }
    const auto sets = keys_of(fs.permission_sets);
    EXPECT_EQ(sets.front(), "allow-app-meta");
    // Six sets per folder name put the next folder at index 6. With 25 names that makes 150, and
    // "deny-default" brings it to 151.
    EXPECT_EQ(sets[5], "allow-app-write-recursive");
    EXPECT_EQ(sets[6], "allow-appcache-meta");
    EXPECT_EQ(sets.back(), "deny-default");
}

// The 140 ids run in blocks: 27 "allow-", 1 "create-", 29 "deny-", 5 "read-", "scope", 75 "scope-"
// and 2 "write-". "scope-app-recursive" comes before "scope-appcache" because "-" sorts before
// "c".
TEST(FsManifest, PermissionOrder) {
    const auto ids = keys_of(manifest("fs").permissions);
    auto position = [&](const char* id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_EQ(ids.front(), "allow-copy-file");
    EXPECT_EQ(ids[27], "create-app-specific-dirs");
    EXPECT_EQ(ids.back(), "write-files");
    EXPECT_LT(position("scope"), position("scope-app"));
    EXPECT_LT(position("scope-app-recursive"), position("scope-appcache"));
    EXPECT_EQ(position("read-all") + 5, position("scope"));
}

// "scope-app-index" and "scope-app-recursive" appear in this list because the permissions store
// them as command names. The walk follows set members only, so they are not resolved to the scope
// permissions of the same name, and no reached permission has paths.
TEST(FsManifest, DefaultSetReachesNineNamesAndNothingDenied) {
    const auto reached = acl_test::reach(manifests(), "fs", *manifest("fs").default_set);
    Strings allowed;
    for (const auto* p : reached) {
        EXPECT_TRUE(p->commands_denied.empty()) << p->identifier;
        EXPECT_FALSE(p->scope_allowed) << p->identifier;
        allowed.insert(allowed.end(), p->commands_allowed.begin(), p->commands_allowed.end());
    }
    EXPECT_EQ(allowed, (Strings{"mkdir", "scope-app-index", "read_dir", "read_file", "read_text_file",
                                "read_text_file_lines", "read_text_file_lines_next", "exists", "scope-app-recursive"}));
}

TEST(OpenerManifest, DefaultUrlScope) {
    const auto* urls = fw::acl::find_permission(manifest("opener"), "allow-default-urls");
    ASSERT_NE(urls, nullptr);
    ASSERT_TRUE(urls->scope_allowed);
    EXPECT_EQ(nlohmann::json(*urls->scope_allowed),
              nlohmann::json::parse(R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
}

}  // namespace
