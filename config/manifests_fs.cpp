// The file-system facility's manifest: the rule's pairs, permissions over
// groups of commands, path scopes over the base folders, and the sets that
// pair a group with a scope.

#include <array>
#include <cctype>

#include "config/permissions.hpp"

namespace tovrandel::config {

namespace {

using fw::acl::Manifest;
using fw::acl::Permission;

// A folder word W stands for the base-folder variable "$" + upper-case W.
constexpr std::array<std::string_view, 24> folder_words = {
    "appcache", "appconfig", "appdata",  "applocaldata", "applog",  "audio", "cache",    "config",
    "data",     "desktop",   "document", "download",     "exe",     "font",  "home",     "localdata",
    "log",      "picture",   "public",   "resource",     "runtime", "temp",  "template", "video"};

// The word "app" stands for these five, in this order.
constexpr std::array<std::string_view, 5> app_group = {"appconfig", "appdata", "applocaldata", "appcache", "applog"};

// The three kinds of scope: the identifier's suffix and the patterns over one variable.
struct ScopeKind {
    std::string_view suffix;
    // A plain function pointer, so the table's lambdas must not capture anything; everything they
    // need comes in as the variable.
    std::vector<std::string> (*patterns)(const std::string& variable);
};
constexpr std::array<ScopeKind, 3> scope_kinds = {{
    {"",
     [](const std::string& v) {
         return std::vector<std::string>{v, v + "/*"};
     }},
    {"-index", [](const std::string& v) { return std::vector<std::string>{v}; }},
    {"-recursive",
     [](const std::string& v) {
         return std::vector<std::string>{v, v + "/**"};
     }},
}};

// The six sets per folder word: the identifier's suffix, the command group and the scope kind.
struct SetKind {
    std::string_view suffix;
    // Must be the identifier of a permission that build_fs_manifest() adds, since the set refers
    // to it by text.
    std::string_view group;
    // Must equal one of the suffixes in scope_kinds; any other text would make the set name a
    // scope that add_scopes() never creates.
    std::string_view scope_suffix;
};
// For the word "home" the first row gives the set allow-home-meta, made of read-meta and
// scope-home-index. An empty scope suffix picks the plain kind, so allow-home-read takes read-all
// and scope-home.
constexpr std::array<SetKind, 6> set_kinds = {{
    {"-meta", "read-meta", "-index"},
    {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},
    {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},
    {"-write-recursive", "write-all", "-recursive"},
}};

std::string variable_of(std::string_view word) {
    std::string variable = "$";
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF. "appcache" becomes "$APPCACHE".
    for (const char c : word) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return variable;
}

// Without a command list the permission allows no command by itself, which suits those that only
// carry a scope.
Permission named(std::string identifier, std::vector<std::string> commands_allowed = {}) {
    Permission p;
    p.identifier = std::move(identifier);
    p.commands_allowed = std::move(commands_allowed);
    return p;
}

template <class Words>
Permission scope_permission(std::string identifier, const ScopeKind& kind, const Words& words) {
    Permission p = named(std::move(identifier));
    p.scope_allowed.emplace();
    for (const auto word : words) {
        // The loop keeps the returned vector alive, and the non-const reference lets each string
        // be moved into its object.
        for (auto& pattern : kind.patterns(variable_of(word))) {
            p.scope_allowed->push_back(nlohmann::json::object({{"path", std::move(pattern)}}));
        }
    }
    return p;
}

// Adds 75 permissions: for each of the three kinds, one per folder word (24) and one for the whole
// app group. Their identifiers are what add_folder_sets() later spells out again.
void add_scopes(Manifest& fs) {
    for (const auto& kind : scope_kinds) {
        for (const auto word : folder_words) {
            // Wraps the single word in an array so that it goes through the same function as the
            // group.
            const std::array<std::string_view, 1> one = {word};
            fw::acl::add_permission(
                fs, scope_permission("scope-" + std::string(word) + std::string(kind.suffix), kind, one));
        }
        fw::acl::add_permission(fs, scope_permission("scope-app" + std::string(kind.suffix), kind, app_group));
    }
}

// Adds the six sets of one word. It checks nothing, so the word must be one for which add_scopes()
// has made scopes: a folder word or "app".
void add_folder_sets(Manifest& fs, std::string_view word) {
    for (const auto& kind : set_kinds) {
        fw::acl::add_permission_set(
            fs, {"allow-" + std::string(word) + std::string(kind.suffix),
                 "",
                 {std::string(kind.group), "scope-" + std::string(word) + std::string(kind.scope_suffix)}});
    }
}

}  // namespace

Manifest build_fs_manifest() {
    Manifest fs = fw::acl::manifest_by_rule(
        {"copy_file",
         "create",
         "exists",
         "fstat",
         "ftruncate",
         "lstat",
         "mkdir",
         "open",
         "read",
         "read_dir",
         "read_file",
         "read_text_file",
         "read_text_file_lines",
         "read_text_file_lines_next",
         "remove",
         "rename",
         "seek",
         "size",
         "start_accessing_security_scoped_resource",
         "stat",
         "stop_accessing_security_scoped_resource",
         "truncate",
         "unwatch",
         "watch",
         "write",
         "write_file",
         "write_text_file"},
        {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"});

    // Two allow permissions take their companions along.
    fs.permissions.at("allow-read-text-file-lines").commands_allowed.push_back("read_text_file_lines_next");
    // at() throws std::out_of_range instead of creating an entry, so the rule above must already
    // have made this permission from the write_file command.
    auto& write_file = fs.permissions.at("allow-write-file").commands_allowed;
    write_file.insert(write_file.end(), {"open", "write"});

    // These carry neither commands nor a scope. The two deny names exist so that the deny-default
    // set at the end has something to refer to.
    for (const char* empty : {"deny-webview-data-linux", "deny-webview-data-windows", "scope"}) {
        fw::acl::add_permission(fs, named(empty));
    }

    fw::acl::add_permission(fs, named("create-app-specific-dirs", {"mkdir", "scope-app-index"}));
    // The group behind the "-read" sets, so a command added here reaches every folder's read sets
    // at once.
    fw::acl::add_permission(fs, named("read-all", {"read_dir", "read_file", "read", "open", "read_text_file",
                                                   "read_text_file_lines", "read_text_file_lines_next", "seek", "stat",
                                                   "lstat", "fstat", "exists", "watch", "unwatch"}));
    fw::acl::add_permission(fs, named("read-app-specific-dirs-recursive",
                                      {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
                                       "read_text_file_lines_next", "exists", "scope-app-recursive"}));
    fw::acl::add_permission(fs, named("read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}));
    // The read-all group without read_dir, watch and unwatch.
    fw::acl::add_permission(
        fs, named("read-files", {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
                                 "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"}));
    // The read-dirs commands plus size; this group, not read-dirs, is the one the "-meta" sets
    // use.
    fw::acl::add_permission(fs, named("read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}));
    fw::acl::add_permission(fs, named("write-all", {"mkdir", "create", "copy_file", "remove", "rename", "truncate",
                                                    "ftruncate", "write", "write_file", "write_text_file"}));
    // The write-all group without mkdir.
    fw::acl::add_permission(fs, named("write-files", {"create", "copy_file", "remove", "rename", "truncate",
                                                      "ftruncate", "write", "write_file", "write_text_file"}));

    add_scopes(fs);

    // "app" is not one of the folder words, so it needs its own call. With the 24 words that makes
    // 25 times 6, or 150 sets.
    add_folder_sets(fs, "app");
    for (const auto word : folder_words) add_folder_sets(fs, word);
    fw::acl::add_permission_set(fs, {"deny-default", "", {"deny-webview-data-linux", "deny-webview-data-windows"}});
    return fs;
}

}  // namespace tovrandel::config
