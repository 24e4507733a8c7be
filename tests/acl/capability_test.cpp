/*
 * Checks what the main window's capability grants, as returned by build_main_capability. One test
 * checks the shape of each allowed entry and the scope tables behind it. The next rebuilds the
 * command list on its own, by walking permission sets through the manifests, and demands the same
 * names. The last hands both tables to RuntimeAuthority and checks what it exposes. Commands are
 * compared in the form "plugin:fs|exists", which command_name makes from a manifest key and a bare
 * command.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/permissions.hpp"
#include "permission_reach.hpp"

namespace {

using Strings = std::vector<std::string>;

// The facility name in a command: the manifest key without a leading "core:".
std::string command_name(std::string_view manifest_key, const std::string& command) {
    // "core:app" with "app_hide" gives "plugin:app|app_hide", while "fs" with "exists" gives
    // "plugin:fs|exists".
    std::string_view facility = manifest_key;
    if (facility.starts_with("core:")) facility.remove_prefix(5);
    return "plugin:" + std::string(facility) + "|" + command;
}

TEST(MainCapability, EveryEntryIsLocalToWindowMain) {
    const auto capability = tovrandel::config::build_main_capability();
    // The total is 92 commands from the core defaults plus 2 clipboard, 2 dialog, 4 fs, 16
    // notification, 3 opener, 1 shell and 14 store.
    EXPECT_EQ(capability.allowed.size(), 134u);
    EXPECT_TRUE(capability.denied.empty());
    EXPECT_TRUE(capability.global_scopes.empty());
    EXPECT_FALSE(capability.app_command_check);

    std::map<std::uint64_t, std::string> scoped;
    for (const auto& [name, entries] : capability.allowed) {
        ASSERT_EQ(entries.size(), 1u) << name;
        const auto& entry = entries.front();
        EXPECT_FALSE(entry.context.remote_url) << name;
        ASSERT_EQ(entry.windows.size(), 1u) << name;
        EXPECT_EQ(entry.windows[0].pattern(), "main");
        EXPECT_TRUE(entry.webviews.empty()) << name;
        if (entry.scope_id) {
            // emplace reports false when the key is already taken, so two commands sharing one
            // scope key fail here.
            EXPECT_TRUE(scoped.emplace(*entry.scope_id, name).second) << name;
        }
    }
    EXPECT_EQ(scoped, (std::map<std::uint64_t, std::string>{{1, "plugin:opener|open_url"},
                                                            {2, "plugin:opener|open_path"},
                                                            {3, "plugin:opener|reveal_item_in_dir"},
                                                            {4, "plugin:fs|read_text_file"},
                                                            {5, "plugin:fs|write_text_file"},
                                                            {6, "plugin:fs|exists"},
                                                            {7, "plugin:fs|stat"}}));

    const auto any_path = nlohmann::json::parse(R"([{"path":"**"}])");
    // Seven entries, together with at() succeeding for keys 1 to 7 below, leave no room for a
    // stray key; at() throws on a missing one.
    ASSERT_EQ(capability.scopes.size(), 7u);
    EXPECT_EQ(nlohmann::json(capability.scopes.at(1).allow),
              nlohmann::json::parse(R"([{"url":"http://**"},{"url":"https://**"}])"));
    for (std::uint64_t key = 2; key <= 7; ++key) EXPECT_EQ(nlohmann::json(capability.scopes.at(key).allow), any_path);
    for (const auto& [key, scope] : capability.scopes) EXPECT_TRUE(scope.deny.empty()) << key;
}

TEST(MainCapability, GrantsExactlyTheCommandsOfItsPermissions) {
    const auto manifests = tovrandel::config::build_manifest_map();
    const std::vector<std::pair<std::string, Strings>> grants = {
        {"core", {"default"}},
        {"clipboard-manager", {"allow-read-text", "allow-write-text"}},
        {"dialog", {"allow-open", "allow-save"}},
        {"fs", {"allow-exists", "allow-read-text-file", "allow-stat", "allow-write-text-file"}},
        {"notification", {"default"}},
        {"opener", {"allow-open-url", "allow-open-path", "allow-reveal-item-in-dir"}},
        {"shell", {"default"}},
        {"store", {"default"}},
    };
    std::set<std::string> granted;
    for (const auto& [key, ids] : grants) {
        const auto* manifest = fw::acl::find_manifest(manifests, key);
        ASSERT_NE(manifest, nullptr);
        fw::acl::PermissionSet asked{"asked", "", {}};
        // "default" is qualified to, say, "store:default", so the walk ends in that manifest's
        // default set; other ids are looked up as they stand.
        for (const auto& id : ids) asked.members.push_back(id == "default" ? key + ":default" : id);
        for (const auto* p : acl_test::reach(manifests, key, asked)) {
            // Only allowed commands are collected below, so a denial would have to be subtracted
            // from them; the test insists that none is reached.
            ASSERT_TRUE(p->commands_denied.empty()) << p->identifier;
            // A qualified member's permission belongs to the manifest that names it.
            for (const auto& [owner, m] : manifests) {
                // Addresses are compared because an identifier such as "allow-new" occurs in
                // core:image, core:menu and core:tray, and a match by name would credit the
                // command to all three.
                if (fw::acl::find_permission(m, p->identifier) == p) {
                    for (const auto& c : p->commands_allowed) granted.insert(command_name(owner, c));
                }
            }
        }
    }
    const auto capability = tovrandel::config::build_main_capability();
    std::set<std::string> allowed;
    for (const auto& [name, entries] : capability.allowed) allowed.insert(name);
    EXPECT_EQ(allowed, granted);
}

TEST(RuntimeAuthority, HoldsTheTablesAndOneEmptyStorePerScopeKey) {
    const fw::acl::RuntimeAuthority authority(tovrandel::config::build_manifest_map(),
                                              tovrandel::config::build_main_capability());
    EXPECT_EQ(authority.manifests().size(), 18u);
    EXPECT_EQ(authority.capability().allowed.size(), 134u);
    EXPECT_FALSE(authority.app_command_check());
    std::vector<std::uint64_t> keys;
    for (const auto& [key, store] : authority.command_scope_stores()) {
        keys.push_back(key);
        // The stores start empty although the capability's scopes under the same keys carry
        // entries.
        EXPECT_EQ(store->size(), 0u);
    }
    // Comparing vectors checks the ascending iteration order as well as the keys.
    EXPECT_EQ(keys, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(authority.global_scope_store().size(), 0u);
}

}  // namespace
