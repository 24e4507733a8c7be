/*
 * Compiles the allow and deny entries of a command scope into glob lists and caches the result by
 * key. Compilation stops at the first bad entry, so a matcher is handed out only when its patterns
 * all parsed. The two lists are queried separately, and weighing an allow against a deny is left
 * to the caller.
 */
#include <algorithm>

#include "fw/acl.hpp"

namespace fw::acl {

namespace {

Result<void> compile_entries(const std::vector<ScopeEntry>& entries, std::string_view member, std::vector<Glob>& into) {
    for (const auto& entry : entries) {
        // Entries that are not objects, or that lack this member, add no pattern and raise no
        // error. A member that is present but not a string fails the whole compile.
        if (!entry.is_object()) continue;
        const auto it = entry.find(member);
        if (it == entry.end()) continue;
        if (!it->is_string()) return err("scope member \"" + std::string(member) + "\" is not a text");
        auto glob = Glob::parse(it->get_ref<const std::string&>());
        if (!glob) return err(glob.error());
        into.push_back(std::move(glob).value());
    }
    return {};
}

bool any_matches(const std::vector<Glob>& globs, std::string_view value) {
    return std::any_of(globs.begin(), globs.end(), [&](const Glob& g) { return g.matches(value); });
}

}  // namespace

Result<ScopeMatcher> ScopeMatcher::compile(const CommandScope& scope, std::string_view member) {
    ScopeMatcher matcher;
    if (auto r = compile_entries(scope.allow, member, matcher.allow_); !r) return err(r.error());
    if (auto r = compile_entries(scope.deny, member, matcher.deny_); !r) return err(r.error());
    return matcher;
}

// With no allow patterns this is false for every value.
bool ScopeMatcher::allows(std::string_view value) const { return any_matches(allow_, value); }

bool ScopeMatcher::denies(std::string_view value) const { return any_matches(deny_, value); }

Result<std::shared_ptr<const ScopeMatcher>> ScopeStore::matcher(std::string_view key, std::string_view member,
                                                                const CommandScope& scope) {
    std::lock_guard lock(mutex_);
    // The key alone picks the cached matcher. Member and scope are read only on a miss, so one key
    // must stand for one pair of them.
    if (const auto it = by_key_.find(key); it != by_key_.end()) return it->second;
    // Compiling under the lock keeps two callers from building the same key twice. A failure is
    // not stored, so the next call compiles again.
    auto compiled = ScopeMatcher::compile(scope, member);
    if (!compiled) return err(compiled.error());
    auto shared = std::make_shared<const ScopeMatcher>(std::move(compiled).value());
    by_key_.emplace(std::string(key), shared);
    return shared;
}

std::size_t ScopeStore::size() const {
    std::lock_guard lock(mutex_);
    return by_key_.size();
}

}  // namespace fw::acl
