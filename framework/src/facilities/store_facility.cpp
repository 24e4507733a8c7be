/*
 * Answers store commands by checking the name and the argument form, then running them on the
 * calling thread before invoke returns.
 */
#include "fw/facilities/store.hpp"

#include "store_commands.hpp"

namespace fw::facilities {
namespace {

class StoreFacility final : public Facility {
public:
    explicit StoreFacility(StoreSettings settings) : commands_(settings) {}

    std::string_view name() const override { return "store"; }

    Result<void> setup(const AppHandle& app) override {
        // Must come before the first load, since ids handed out by one table mean nothing in
        // another.
        commands_.use_table(app.extension<Resources>());
        return {};
    }

    void invoke(Invocation& call) override {
        const std::string command = call.facility_command();
        if (!StoreCommands::knows(command)) return call.reject(command_not_found_text(call.command()));
        const nlohmann::json* args = call.json();
        if (!args) return call.reject("the store commands take JSON arguments, not raw bytes");
        // The data folder is passed as a function, so it is looked up only when run asks for it.
        auto result = commands_.run(command, *args, [&call] { return call.app().app_data_dir(); });
        if (!result) return call.reject(result.error());
        call.resolve(std::move(result).value());
    }

private:
    StoreCommands commands_;
};

}  // namespace

std::unique_ptr<Facility> make_store(StoreSettings settings) { return std::make_unique<StoreFacility>(settings); }

}  // namespace fw::facilities
