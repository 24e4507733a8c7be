#pragma once
// The store facility's page commands over JSON arguments, apart from the call machinery.

#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store_registry.hpp"

namespace fw::facilities {

class StoreCommands {
public:
    using DataDir = std::function<Result<std::filesystem::path>()>;

    explicit StoreCommands(StoreSettings settings = {}) : registry_(settings, own_table_) {}

    // Keeps the stores in the application's resource table.
    void use_table(Resources& table) { registry_.use_table(table); }

    static bool knows(std::string_view command);
    // `data_dir` gives the folder that store paths are relative to.
    Result<nlohmann::json> run(std::string_view command, const nlohmann::json& args, const DataDir& data_dir);

    // Releases a resource id; false when it names no open store.
    bool close(ResourceId id) { return registry_.close(id); }

private:
    Result<nlohmann::json> load(const std::filesystem::path& file);
    Result<nlohmann::json> get_store(const std::filesystem::path& file) const;
    Result<nlohmann::json> on_store(std::string_view command, const nlohmann::json& args);

    Resources own_table_;
    StoreRegistry registry_;
};

}  // namespace fw::facilities
