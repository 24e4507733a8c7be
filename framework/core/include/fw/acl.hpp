#pragma once
// Permission manifests, capabilities and the runtime authority that admits
// facility commands ("plugin:NAME|COMMAND") sent by a page.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fw/glob.hpp"
#include "fw/result.hpp"

namespace fw::acl {

// ---- Permission manifests ------------------------------------------------

using ScopeEntry = nlohmann::json;

struct Permission {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> commands_allowed;
    std::vector<std::string> commands_denied;
    std::optional<std::vector<ScopeEntry>> scope_allowed;
    std::optional<std::vector<ScopeEntry>> scope_denied;
    std::optional<std::vector<std::uint8_t>> platforms;  // one code per platform
    std::optional<std::uint64_t> version;                // positive when present
};

// Members are plain identifiers of the same manifest, or qualified ones:
// "KEY:IDENTIFIER", split at the last colon.
struct PermissionSet {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;
};

struct Manifest {
    std::optional<PermissionSet> default_set;
    std::map<std::string, Permission, std::less<>> permissions;
    std::map<std::string, PermissionSet, std::less<>> permission_sets;
    std::optional<nlohmann::json> global_scope_schema;
};

// Ordered by key, byte by byte.
using ManifestMap = std::map<std::string, Manifest, std::less<>>;

// Exact lookups; nullptr when absent.
const Manifest* find_manifest(const ManifestMap& manifests, std::string_view key);
const Permission* find_permission(const Manifest& manifest, std::string_view identifier);
const PermissionSet* find_permission_set(const Manifest& manifest, std::string_view identifier);

// A permission-set member split into its manifest key (empty when plain) and identifier.
struct MemberRef {
    std::string_view manifest_key;
    std::string_view identifier;
};
MemberRef split_member(std::string_view member);

// The rule for command C: "allow-D" allows C and "deny-D" denies C, where D is
// C with every underscore turned into a dash.
std::string command_slug(std::string_view command);
Permission allow_permission(std::string_view command);
Permission deny_permission(std::string_view command);

// Inserts under the permission's own identifier.
void add_permission(Manifest& manifest, Permission permission);
void add_permission_set(Manifest& manifest, PermissionSet set);

// A manifest with a "default" set of `default_members` and the rule's two
// permissions for every command.
Manifest manifest_by_rule(const std::vector<std::string_view>& commands, std::vector<std::string> default_members);

// ---- Capabilities ----------------------------------------------------------

// The calling page's origin; local means the application's own origin.
struct Origin {
    bool local = false;
    std::string url;
};

// Local: the application's own pages. Remote: pages whose address matches.
struct ExecutionContext {
    std::optional<Glob> remote_url;

    static ExecutionContext local() { return {}; }
    static ExecutionContext remote(Glob url) { return {std::move(url)}; }
    bool admits(const Origin& origin) const;
};

struct AllowedCommand {
    ExecutionContext context;
    std::vector<Glob> windows;
    std::vector<Glob> webviews;
    std::optional<std::uint64_t> scope_id;
};

struct CommandScope {
    std::vector<ScopeEntry> allow;
    std::vector<ScopeEntry> deny;
};

using CommandTable = std::map<std::string, std::vector<AllowedCommand>, std::less<>>;

struct Capability {
    CommandTable allowed;
    CommandTable denied;
    std::map<std::uint64_t, CommandScope> scopes;
    std::map<std::string, CommandScope, std::less<>> global_scopes;  // by manifest key
    bool app_command_check = false;  // whether the host's own commands must be granted too
};

// ---- Admission -------------------------------------------------------------

// What an admitted facility call carries.
struct Admission {
    std::string manifest_key;
    std::vector<const AllowedCommand*> entries;
    // The allow and deny entries of the admitting entries' scopes, then those
    // of the manifest's global scope.
    CommandScope scope;
};

// The patterns of a command scope under one member ("path", "url"), parsed.
// A value is permitted when no deny pattern and some allow pattern matches it.
class ScopeMatcher {
public:
    // Entries without the member are skipped; a member that is not a valid
    // pattern text fails the whole scope.
    static Result<ScopeMatcher> compile(const CommandScope& scope, std::string_view member);
    bool allows(std::string_view value) const;
    bool denies(std::string_view value) const;
    bool permits(std::string_view value) const { return !denies(value) && allows(value); }

private:
    std::vector<Glob> allow_;
    std::vector<Glob> deny_;
};

// Parsed scopes, kept for later calls under a key of the caller's (the
// member, or the manifest key and the member); safe across threads.
class ScopeStore {
public:
    Result<std::shared_ptr<const ScopeMatcher>> matcher(std::string_view key, std::string_view member,
                                                        const CommandScope& scope);
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const ScopeMatcher>, std::less<>> by_key_;
};

bool is_facility_command(std::string_view command);      // begins with "plugin:"
std::string not_allowed_text(std::string_view command);  // "Command " + command + " not allowed by ACL"

class RuntimeAuthority {
public:
    RuntimeAuthority(ManifestMap manifests, Capability capability);

    // The admitting entries of a facility command, or nullopt when refused.
    std::optional<Admission> resolve_access(std::string_view command, std::string_view window_label,
                                            std::string_view webview_label, const Origin& origin) const;

    // Whether a host command may run: always while the application-command
    // check is off, else only when granted like a facility command.
    bool host_command_permitted(std::string_view command, std::string_view window_label, std::string_view webview_label,
                                const Origin& origin) const;

    // Whether the admitted call's scopes let `value` through under `member`;
    // parsed scopes are kept in the stores.
    Result<bool> scope_permits(const Admission& admission, std::string_view member, std::string_view value) const;

    bool app_command_check() const { return capability_.app_command_check; }
    const ManifestMap& manifests() const { return manifests_; }
    const Capability& capability() const { return capability_; }
    const std::map<std::uint64_t, std::unique_ptr<ScopeStore>>& command_scope_stores() const {
        return command_scope_stores_;
    }
    const ScopeStore& global_scope_store() const { return *global_scope_store_; }

private:
    std::vector<const AllowedCommand*> admitting(const CommandTable& table, std::string_view command,
                                                 std::string_view window_label, std::string_view webview_label,
                                                 const Origin& origin) const;
    std::string manifest_key_of(std::string_view command) const;

    ManifestMap manifests_;
    Capability capability_;
    std::map<std::uint64_t, std::unique_ptr<ScopeStore>> command_scope_stores_;
    std::unique_ptr<ScopeStore> global_scope_store_;
};

}  // namespace fw::acl
