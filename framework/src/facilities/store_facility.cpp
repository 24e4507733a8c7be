#include "fw/facilities/store.hpp"

#include <limits>

#include "store_commands.hpp"

namespace fw::facilities {
namespace {

class StoreFacility final : public Facility {
public:
    explicit StoreFacility(StoreSettings settings) : commands_(settings) {}

    std::string_view name() const override { return "store"; }

    void invoke(Invocation& call) override {
        const std::string command = call.facility_command();
        if (!StoreCommands::knows(command)) return call.reject(command_not_found_text(call.command()));
        const nlohmann::json* args = call.json();
        if (!args) return call.reject("the store commands take JSON arguments, not raw bytes");
        auto result = commands_.run(command, *args, [&call] { return call.app().app_data_dir(); });
        if (!result) return call.reject(result.error());
        call.resolve(std::move(result).value());
    }

    bool close_resource(ResourceId id) { return commands_.close(id); }

private:
    StoreCommands commands_;
};

}  // namespace

std::unique_ptr<Facility> make_store(StoreSettings settings) { return std::make_unique<StoreFacility>(settings); }

bool close_store_resource(const AppHandle& app, std::uint64_t rid) {
    auto* store = app.facility_as<StoreFacility>("store");
    return store && rid <= std::numeric_limits<ResourceId>::max() && store->close_resource(static_cast<ResourceId>(rid));
}

}  // namespace fw::facilities
