/*
 * Checks which commands a window may call and with which arguments, first against the program's
 * own manifests and capability, then against small capabilities built here. The decision has two
 * steps: resolve_access yields an admission with the matching entries and their scope, and
 * scope_permits then judges one argument against that scope. The fixture's tests share one
 * authority and mostly ask as window and webview `main` from the app's own origin, changing labels
 * or origin to provoke a refusal. Host commands, which carry no "plugin:" prefix, go through a
 * separate check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/permissions.hpp"

namespace {

using fw::acl::Origin;

// The flag, not only the address, tells the two apart: entries with a local context admit this
// origin, while the remote entry in custom_authority does not.
const Origin app_origin{true, "tovrandel://localhost/"};
const Origin foreign_origin{false, "https://example.com/"};

// The authority is built once for the suite and shared through a pointer to const, so no test can
// alter it for the next one.
class MainWindowAdmission : public testing::Test {
protected:
    static void SetUpTestSuite() {
        authority_ = new fw::acl::RuntimeAuthority(tovrandel::config::build_manifest_map(),
                                                   tovrandel::config::build_main_capability());
    }
    static void TearDownTestSuite() { delete authority_; }

    static std::optional<fw::acl::Admission> from_main(std::string_view command) {
        // The first label is the window's and the second the webview's; tests that need them to
        // differ call resolve_access directly.
        return authority_->resolve_access(command, "main", "main", app_origin);
    }

    static const fw::acl::RuntimeAuthority* authority_;
};
const fw::acl::RuntimeAuthority* MainWindowAdmission::authority_ = nullptr;

// The loop walks the capability itself, so a newly granted command is covered without a change
// here, provided it has exactly one entry.
TEST_F(MainWindowAdmission, AdmitsEveryAllowedCommandWithItsEntryAndScope) {
    for (const auto& [name, entries] : authority_->capability().allowed) {
        const auto admission = from_main(name);
        ASSERT_TRUE(admission) << name;
        ASSERT_EQ(admission->entries.size(), 1u);
        // Addresses are compared, not contents: the admission must point at the entry in the
        // capability's own table. That works only because the loop binds entries by reference.
        EXPECT_EQ(admission->entries[0], &entries[0]) << name;
        // An entry without a scope id must give an empty allow list, and one with an id must give
        // a list that isn't empty.
        EXPECT_EQ(admission->scope.allow.empty(), !entries[0].scope_id) << name;
    }
    // The name in the command and the manifest key can differ: "window" belongs to "core:window",
    // while "store" keeps its name.
    EXPECT_EQ(from_main("plugin:window|title")->manifest_key, "core:window");
    EXPECT_EQ(from_main("plugin:store|get")->manifest_key, "store");
}

TEST_F(MainWindowAdmission, RefusesWhatIsNotGranted) {
    // Besides plain commands that were not granted, the list holds near misses of granted ones: a
    // missing command name, "get_stor", the manifest key "core:window" used as the plugin's name,
    // and "title" with a trailing space. Names therefore have to match whole and exactly.
    std::vector<std::string> refused = {"plugin:window|set_title",
                                        "plugin:window|close",
                                        "plugin:window|create",
                                        "plugin:window|show",
                                        "plugin:window|hide",
                                        "plugin:window|toggle_maximize",
                                        "plugin:dialog|message",
                                        "plugin:shell|execute",
                                        "plugin:shell|spawn",
                                        "plugin:shell|kill",
                                        "plugin:shell|stdin_write",
                                        "plugin:fs|read_file",
                                        "plugin:fs|remove",
                                        "plugin:webview|print",
                                        "plugin:webview|create_webview",
                                        "plugin:app|app_hide",
                                        "plugin:clipboard-manager|read_image",
                                        "plugin:nonexistent|anything",
                                        "plugin:window|",
                                        "plugin:",
                                        "plugin:store|get_stor",
                                        "plugin:core:window|title",
                                        "plugin:window|title ",
                                        "plugin:window-state|filename",
                                        "plugin:window-state|restore_state",
                                        "plugin:window-state|save_window_state"};
    for (const auto& name : refused) {
        EXPECT_FALSE(from_main(name)) << name;
    }
    EXPECT_EQ(fw::acl::not_allowed_text("plugin:dialog|message"), "Command plugin:dialog|message not allowed by ACL");
}

TEST_F(MainWindowAdmission, RefusesOtherOriginsAndWindows) {
    for (const auto& [name, entries] : authority_->capability().allowed) {
        // The three checks vary the origin, then the window's label, then both labels. The second
        // shows that a webview called `main` is not enough by itself, the third that "main2" does
        // not pass as a longer form of "main".
        EXPECT_FALSE(authority_->resolve_access(name, "main", "main", foreign_origin)) << name;
        EXPECT_FALSE(authority_->resolve_access(name, "settings", "main", app_origin)) << name;
        EXPECT_FALSE(authority_->resolve_access(name, "main2", "main2", app_origin)) << name;
    }
}

TEST_F(MainWindowAdmission, HostCommandsPassUnchecked) {
    for (const char* name : {"launch_link", "reveal_link", "open_terminal", "refresh_tray_menu", "no_such"}) {
        EXPECT_FALSE(fw::acl::is_facility_command(name));
        // Even "no_such" is permitted, so this check says nothing about whether a command exists;
        // handle_page_command finds that out and returns false for an unknown name.
        EXPECT_TRUE(authority_->host_command_permitted(name, "main", "main", app_origin)) << name;
    }
    EXPECT_TRUE(fw::acl::is_facility_command("plugin:store|get"));
}

TEST_F(MainWindowAdmission, ScopesBoundPathsAndAddresses) {
    struct Case {
        const char* command;
        const char* member;
        const char* value;
        bool permitted;
    };
    // For open_url the http and https addresses pass, while mailto, tel and file addresses are
    // refused. The file rows show that a scope judges the text it is given; the files need not
    // exist.
    const std::vector<Case> cases = {
        {"plugin:opener|open_url", "url", "https://example.com/a?b=c", true},
        {"plugin:opener|open_url", "url", "http://localhost:8080/", true},
        {"plugin:opener|open_url", "url", "mailto:someone@example.com", false},
        {"plugin:opener|open_url", "url", "tel:+81-3-0000", false},
        {"plugin:opener|open_url", "url", "file:///etc/passwd", false},
        {"plugin:opener|open_url", "path", "/home/user", false},
        {"plugin:fs|read_text_file", "path", "/home/user/links.csv", true},
        {"plugin:fs|write_text_file", "path", "/tmp/export.csv", true},
        {"plugin:opener|reveal_item_in_dir", "path", "C:\\Users\\u\\a.txt", true},
        {"plugin:store|get", "path", "/anything", false},
    };
    for (const auto& c : cases) {
        const auto admission = from_main(c.command);
        // Every command in the table must be admitted first, so a refusal further down can come
        // only from the scope.
        ASSERT_TRUE(admission) << c.command;
        const auto permitted = authority_->scope_permits(*admission, c.member, c.value);
        // The Result tells a failed check from a refusal: an error means no verdict was reached,
        // and the bool inside is the verdict. It has to be tested before value() is read.
        ASSERT_TRUE(permitted) << permitted.error();
        EXPECT_EQ(permitted.value(), c.permitted) << c.command << " " << c.value;
    }
    EXPECT_EQ(authority_->command_scope_stores().at(1)->size(), 2u);  // "url" and "path" kept
    EXPECT_EQ(authority_->command_scope_stores().at(5)->size(), 1u);
}

// A small capability of its own, for the parts window `main` leaves empty.
fw::acl::AllowedCommand entry(fw::acl::ExecutionContext context, std::vector<const char*> windows,
                              std::vector<const char*> webviews = {},
                              std::optional<std::uint64_t> scope_id = std::nullopt) {
    // Both label lists start empty and are filled with parsed patterns, so "tool-*" covers
    // "tool-1". A list left empty matches no label. value() relies on the patterns given here
    // being well formed.
    fw::acl::AllowedCommand e{std::move(context), {}, {}, scope_id};
    for (const char* w : windows) e.windows.push_back(fw::Glob::parse(w).value());
    for (const char* w : webviews) e.webviews.push_back(fw::Glob::parse(w).value());
    return e;
}

// Each command here exercises one rule: scopes per window, a remote origin, a match by webview, a
// denial over a wildcard, and a host command with an entry.
fw::acl::RuntimeAuthority custom_authority() {
    using fw::acl::ExecutionContext;
    fw::acl::Capability c;
    // One command has two entries with different scope ids, so what it may read depends on which
    // window asks: `main` gets scope 1 and the "tool-*" windows get scope 2.
    c.allowed["plugin:fs|read_text_file"].push_back(entry(ExecutionContext::local(), {"main"}, {}, 1));
    c.allowed["plugin:fs|read_text_file"].push_back(entry(ExecutionContext::local(), {"tool-*"}, {}, 2));
    c.allowed["plugin:store|get"].push_back(
        entry(ExecutionContext::remote(fw::Glob::parse("https://*.example.com/**").value()), {"main"}));
    c.allowed["plugin:store|set"].push_back(entry(ExecutionContext::local(), {}, {"preview"}));
    c.allowed["plugin:store|delete"].push_back(entry(ExecutionContext::local(), {"*"}));
    // The wildcard above also matches `main`, so this row shows that a denial wins over a matching
    // allowance.
    c.denied["plugin:store|delete"].push_back(entry(ExecutionContext::local(), {"main"}));
    c.allowed["launch_link"].push_back(entry(ExecutionContext::local(), {"main"}));
    // The index is the scope id given to entry() above; the two must agree for the patterns to
    // reach the command.
    c.scopes[1].allow = {{{"path", "/home/**"}}};
    c.scopes[1].deny = {{{"path", "/home/*/.ssh/**"}}};
    c.scopes[2].allow = {{{"path", "/tmp/**"}}};
    // Global scopes are keyed by manifest, not by id, and join the scope of an admitted "fs"
    // command.
    c.global_scopes["fs"].deny = {{{"path", "/home/secret/**"}}};
    // With this on, host commands need an entry as well: launch_link has one and passes,
    // reveal_link has none and is refused.
    c.app_command_check = true;
    return fw::acl::RuntimeAuthority({{"fs", {}}, {"store", {}}}, std::move(c));
}

TEST(CustomAdmission, DeniedTableContextsPatternsAndScopes) {
    const auto authority = custom_authority();
    const Origin shop{false, "https://shop.example.com/cart"};

    EXPECT_FALSE(authority.resolve_access("plugin:store|delete", "main", "main", app_origin));
    EXPECT_TRUE(authority.resolve_access("plugin:store|delete", "other", "other", app_origin));
    EXPECT_TRUE(authority.resolve_access("plugin:store|get", "main", "main", shop));
    // A remote entry does not cover the app's own origin, even in the window it names. The next
    // check fails on the host, as "example.org" is outside "*.example.com".
    EXPECT_FALSE(authority.resolve_access("plugin:store|get", "main", "main", app_origin));
    EXPECT_FALSE(authority.resolve_access("plugin:store|get", "main", "main", {false, "https://example.org/"}));
    EXPECT_TRUE(authority.resolve_access("plugin:store|set", "any", "preview", app_origin));
    // With the labels swapped, "preview" is the window and no longer the webview, so the entry
    // does not match.
    EXPECT_FALSE(authority.resolve_access("plugin:store|set", "preview", "main", app_origin));

    const auto main = authority.resolve_access("plugin:fs|read_text_file", "main", "main", app_origin);
    ASSERT_TRUE(main);
    ASSERT_EQ(main->entries.size(), 1u);
    EXPECT_EQ(nlohmann::json(main->scope.allow), nlohmann::json::parse(R"([{"path":"/home/**"}])"));
    EXPECT_EQ(nlohmann::json(main->scope.deny),
              nlohmann::json::parse(R"([{"path":"/home/*/.ssh/**"},{"path":"/home/secret/**"}])"));
    for (const auto& [path, permitted] : std::vector<std::pair<const char*, bool>>{{"/home/u/links.csv", true},
                                                                                   {"/home/u/.ssh/id_ed25519", false},
                                                                                   {"/home/secret/a", false},
                                                                                   {"/tmp/a", false}}) {
        EXPECT_EQ(authority.scope_permits(*main, "path", path).value(), permitted) << path;
    }
    // The entry names no webview, so a match on the window is enough and the label "x" doesn't
    // matter.
    const auto tool = authority.resolve_access("plugin:fs|read_text_file", "tool-1", "x", app_origin);
    ASSERT_TRUE(tool);
    EXPECT_TRUE(authority.scope_permits(*tool, "path", "/tmp/a").value());
    EXPECT_EQ(authority.global_scope_store().size(), 1u);

    EXPECT_TRUE(authority.host_command_permitted("launch_link", "main", "main", app_origin));
    EXPECT_FALSE(authority.host_command_permitted("reveal_link", "main", "main", app_origin));
}

TEST(CustomAdmission, MalformedScopePatternFailsTheCheck) {
    fw::acl::Capability c;
    c.allowed["plugin:fs|stat"].push_back(entry(fw::acl::ExecutionContext::local(), {"main"}, {}, 1));
    c.scopes[1].allow = {{{"path", "/a/***"}}};
    const fw::acl::RuntimeAuthority authority({}, std::move(c));
    const auto admission = authority.resolve_access("plugin:fs|stat", "main", "main", app_origin);
    ASSERT_TRUE(admission);
    // This tests the Result itself, not a bool inside it: the check must fail with an error, and a
    // plain refusal would not satisfy it.
    EXPECT_FALSE(authority.scope_permits(*admission, "path", "/a/b"));
}

}  // namespace
