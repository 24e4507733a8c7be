/*
 * Holds JSON documents in memory and ties each open one to a file and a resource id. Edits change
 * only the memory copy; save() renders the whole document and replaces the file, and reload() goes
 * the other way. The registry remembers which id a file got, while the stores themselves live in
 * the shared resource table, so an id counts only as long as the table still has its store.
 * store_file_path turns a caller's path into the file name.
 */
#include "store_registry.hpp"

#include "fw/bounded_input.hpp"
#include "store_file.hpp"

namespace fw::facilities {
namespace fs = std::filesystem;

Store::Store(fs::path file, nlohmann::json document, StoreSettings settings)
    : file_(std::move(file)), document_(std::move(document)), settings_(settings) {}

std::optional<nlohmann::json> Store::get(const std::string& key) const {
    auto found = document_.find(key);
    if (found == document_.end()) return std::nullopt;
    return *found;
}

Result<void> Store::set(const std::string& key, const nlohmann::json& value) {
    // The document itself is one level.
    constexpr std::size_t deepest = max_json_depth - 1;
    if (json_value_depth(value, deepest) > deepest) {
        return err("cannot set " + key + ": the value is nested deeper than " + std::to_string(deepest) +
                   " levels, and its file holds at most " + std::to_string(max_json_depth));
    }
    document_[key] = value;
    return {};
}

bool Store::has(const std::string& key) const { return document_.contains(key); }

bool Store::erase(const std::string& key) { return document_.erase(key) > 0; }

// An empty object, not null: a saved null would be refused by read_json_document, which accepts
// objects only.
void Store::clear() { document_ = nlohmann::json::object(); }

nlohmann::json Store::keys() const {
    auto keys = nlohmann::json::array();
    for (const auto& item : document_.items()) keys.push_back(item.key());
    return keys;
}

nlohmann::json Store::values() const {
    auto values = nlohmann::json::array();
    for (const auto& item : document_.items()) values.push_back(item.value());
    return values;
}

nlohmann::json Store::entries() const {
    auto entries = nlohmann::json::array();
    // `entries` is an array, so the braced pair is appended as a two-element array: {"a":1} gives
    // [["a",1]].
    for (const auto& item : document_.items()) entries.push_back({item.key(), item.value()});
    return entries;
}

Result<void> Store::reload() {
    auto read = read_json_document(file_);
    if (!read) {
        // document_ stays untouched here, and neither set() nor clear() lifts the block on saving.
        unread_ = read.error();
        return err(read.error());
    }
    document_ = read->value_or(nlohmann::json::object());
    unread_.reset();
    return {};
}

Result<void> Store::save() const {
    if (unread_) return err("cannot save over a file that could not be read (" + *unread_ + ")");
    if (auto depth = check_json_depth(document_); !depth)
        return err("cannot save " + file_.string() + ": " + depth.error());
    auto text = render_json_document(document_, settings_.indent);
    if (!text) return err(text.error());
    return replace_file_contents(file_, *text);
}

Result<fs::path> store_file_path(const fs::path& data_dir, std::string_view path) {
    const std::string shown(path);
    if (path.empty()) return err("the store path is empty");
    if (path.find('\0') != std::string_view::npos) return err("the store path holds a NUL character");
    fs::path relative(path);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return err("the store path " + shown + " must be relative to the application data folder");
    }
    // Checked before normalizing, which would hide the step: "a/../b" becomes "b", yet it is
    // refused.
    for (const auto& part : relative) {
        if (part == "..") return err("the store path " + shown + " must not leave the application data folder");
    }
    // Different spellings give one file and so one store: "./a//b.json" becomes "a/b.json".
    fs::path normal = relative.lexically_normal();
    // "sub/" keeps its final slash and has no file name; "./" comes down to ".".
    if (!normal.has_filename() || normal == ".") return err("the store path " + shown + " names no file");
    return data_dir / normal;
}

Result<ResourceId> StoreRegistry::load(const fs::path& file) {
    // An open store is returned without reading the file, so its unsaved changes survive a second
    // load.
    if (auto id = find(file)) return *id;
    auto read = read_json_document(file);
    if (!read) return err(read.error());
    ResourceId id = table_->add(std::make_shared<Store>(file, read->value_or(nlohmann::json::object()), settings_));
    // Reached only after a successful read; it also overwrites the id of a closed store of the
    // same file.
    ids_[file] = id;
    return id;
}

std::optional<ResourceId> StoreRegistry::find(const fs::path& file) const {
    auto found = ids_.find(file);
    // A closed store's id stays behind here; it no longer counts.
    if (found == ids_.end() || !table_->get<Store>(found->second)) return std::nullopt;
    return found->second;
}

Result<std::shared_ptr<Store>> StoreRegistry::get(ResourceId id) const {
    auto store = table_->get<Store>(id);
    if (!store) return err("no store has the resource id " + std::to_string(id));
    return store;
}

}  // namespace fw::facilities
