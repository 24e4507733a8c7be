/*
 * Decides whether a page's call to a command may run, and which values that call may touch.
 * resolve_access looks the command up in the denied table, then in the allowed one, and returns an
 * Admission holding the matching entries and their merged scope. The caller hands that Admission
 * to scope_permits to test a single value, such as a path. Both steps read the capability stored
 * at construction, and the entry pointers in an Admission point into it, so an Admission must not
 * outlive its authority.
 */
#include <algorithm>

#include "fw/acl.hpp"

namespace fw::acl {

namespace {

constexpr std::string_view facility_prefix = "plugin:";

bool any_matches(const std::vector<Glob>& globs, std::string_view text) {
    return std::any_of(globs.begin(), globs.end(), [&](const Glob& g) { return g.matches(text); });
}

void append(std::vector<ScopeEntry>& to, const std::vector<ScopeEntry>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void append(CommandScope& to, const CommandScope& from) {
    append(to.allow, from.allow);
    append(to.deny, from.deny);
}

}  // namespace

// Without a remote_url the entry covers local origins only; with one it covers only non-local
// origins whose address matches, so a local page gains nothing from a remote entry.
bool ExecutionContext::admits(const Origin& origin) const {
    if (!remote_url) return origin.local;
    return !origin.local && remote_url->matches(origin.url);
}

bool is_facility_command(std::string_view command) { return command.starts_with(facility_prefix); }

std::string not_allowed_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

RuntimeAuthority::RuntimeAuthority(ManifestMap manifests, Capability capability)
    : manifests_(std::move(manifests)),
      capability_(std::move(capability)),
      global_scope_store_(std::make_unique<ScopeStore>()) {
    // One store per scope identifier, made up front, lets scope_permits use at() without a missing
    // key. The loop reads the member because the parameter has already been moved from.
    for (const auto& [key, scope] : capability_.scopes) {
        command_scope_stores_.emplace(key, std::make_unique<ScopeStore>());
    }
}

std::vector<const AllowedCommand*> RuntimeAuthority::admitting(const CommandTable& table, std::string_view command,
                                                               std::string_view window_label,
                                                               std::string_view webview_label,
                                                               const Origin& origin) const {
    std::vector<const AllowedCommand*> found;
    const auto it = table.find(command);
    if (it == table.end()) return found;
    for (const auto& entry : it->second) {
        if (!entry.context.admits(origin)) continue;
        // A match on either label is enough; an entry whose two pattern lists are both empty
        // admits nobody.
        if (any_matches(entry.windows, window_label) || any_matches(entry.webviews, webview_label)) {
            found.push_back(&entry);
        }
    }
    return found;
}

// "plugin:NAME|COMMAND" belongs to "core:NAME" when the framework core has
// such a manifest, else to "NAME".
std::string RuntimeAuthority::manifest_key_of(std::string_view command) const {
    // With a "core:event" manifest, "plugin:event|listen" gives "core:event"; without one it gives
    // "event". The min keeps substr from throwing on a command shorter than the prefix.
    std::string_view name = command.substr(std::min(facility_prefix.size(), command.size()));
    name = name.substr(0, name.find('|'));
    std::string core_key = "core:" + std::string(name);
    if (manifests_.contains(core_key)) return core_key;
    return std::string(name);
}

std::optional<Admission> RuntimeAuthority::resolve_access(std::string_view command, std::string_view window_label,
                                                          std::string_view webview_label, const Origin& origin) const {
    // Denial is tested first, so one matching denied entry outweighs any number of allowed ones.
    if (!admitting(capability_.denied, command, window_label, webview_label, origin).empty()) {
        return std::nullopt;
    }
    auto entries = admitting(capability_.allowed, command, window_label, webview_label, origin);
    if (entries.empty()) return std::nullopt;

    Admission admission{manifest_key_of(command), std::move(entries), {}};
    for (const auto* entry : admission.entries) {
        if (!entry->scope_id) continue;
        if (const auto it = capability_.scopes.find(*entry->scope_id); it != capability_.scopes.end()) {
            append(admission.scope, it->second);
        }
    }
    if (const auto it = capability_.global_scopes.find(admission.manifest_key); it != capability_.global_scopes.end()) {
        append(admission.scope, it->second);
    }
    return admission;
}

bool RuntimeAuthority::host_command_permitted(std::string_view command, std::string_view window_label,
                                              std::string_view webview_label, const Origin& origin) const {
    // With app_command_check off, the command passes without a look at either table, denied
    // entries included.
    return !capability_.app_command_check || resolve_access(command, window_label, webview_label, origin).has_value();
}

Result<bool> RuntimeAuthority::scope_permits(const Admission& admission, std::string_view member,
                                             std::string_view value) const {
    // Stays false unless some scope allows the value, so an admission without scopes permits
    // nothing.
    bool allowed = false;
    // One scope's verdict: false when it denies the value.
    auto weigh = [&](ScopeStore& store, std::string_view key, const CommandScope& scope) -> Result<bool> {
        auto matcher = store.matcher(key, member, scope);
        if (!matcher) return err(matcher.error());
        if ((*matcher)->denies(value)) return false;
        // A true verdict means only "not denied"; permission is gathered in `allowed`, and the
        // later scopes are still weighed because any of them may deny.
        allowed = allowed || (*matcher)->allows(value);
        return true;
    };
    for (const auto* entry : admission.entries) {
        if (!entry->scope_id) continue;
        const auto scope = capability_.scopes.find(*entry->scope_id);
        if (scope == capability_.scopes.end()) continue;
        auto verdict = weigh(*command_scope_stores_.at(scope->first), member, scope->second);
        if (!verdict || !verdict.value()) return verdict;
    }
    if (const auto global = capability_.global_scopes.find(admission.manifest_key);
        global != capability_.global_scopes.end()) {
        // The global store is shared by all manifests, so the manifest key is part of the matcher
        // key; a command scope has its own store and needs just the member.
        const std::string key = admission.manifest_key + "|" + std::string(member);
        auto verdict = weigh(*global_scope_store_, key, global->second);
        if (!verdict || !verdict.value()) return verdict;
    }
    return allowed;
}

}  // namespace fw::acl
