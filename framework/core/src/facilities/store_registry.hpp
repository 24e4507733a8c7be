#pragma once
// The open stores, one per file, each under a numeric resource id.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/facilities/store.hpp"
#include "fw/resources.hpp"
#include "fw/result.hpp"

namespace fw::facilities {

using ResourceId = std::uint32_t;

// One document in memory. Members it did not write itself are kept and written back.
class Store {
public:
    Store(std::filesystem::path file, nlohmann::json document, StoreSettings settings);

    const std::filesystem::path& file() const { return file_; }

    std::optional<nlohmann::json> get(const std::string& key) const;
    // Refuses a value nested so deep that the document would pass `max_json_depth`:
    // the file could not be read back.
    Result<void> set(const std::string& key, const nlohmann::json& value);
    bool has(const std::string& key) const;
    bool erase(const std::string& key);  // whether the key was there
    void clear();
    nlohmann::json keys() const;
    nlohmann::json values() const;
    nlohmann::json entries() const;  // [[key, value], ...]
    std::size_t length() const { return document_.size(); }

    // Reads the file again; a missing file gives an empty store, a malformed one leaves
    // the store as it was and refuses saves until a reload succeeds: the file holds
    // what the store has not read.
    Result<void> reload();
    Result<void> save() const;

private:
    std::filesystem::path file_;
    nlohmann::json document_;
    StoreSettings settings_;
    std::optional<std::string> unread_;  // why the file's contents are not what the store holds
};

// The file of a store path: relative to the data folder and never climbing out of it.
Result<std::filesystem::path> store_file_path(const std::filesystem::path& data_dir, std::string_view path);

// Stores are resources of the application's table, so a page releases one by its id like any other.
class StoreRegistry {
public:
    StoreRegistry(StoreSettings settings, Resources& table) : settings_(settings), table_(&table) {}

    // Keeps the stores in another table from now on (before the first load).
    void use_table(Resources& table) { table_ = &table; }

    // The store of `file`, read on first use; the same id again while it stays open.
    Result<ResourceId> load(const std::filesystem::path& file);
    std::optional<ResourceId> find(const std::filesystem::path& file) const;
    Result<std::shared_ptr<Store>> get(ResourceId id) const;
    bool close(ResourceId id) { return table_->close(id); }

private:
    StoreSettings settings_;
    Resources* table_;
    std::map<std::filesystem::path, ResourceId> ids_;
};

}  // namespace fw::facilities
