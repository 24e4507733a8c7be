#include "fw/facilities/store.hpp"

#include <string>

#include "fw/bounded_input.hpp"
#include "serial_worker.hpp"
#include "store_commands.hpp"

namespace fw::facilities {
namespace {

class StoreFacility final : public Facility {
public:
    explicit StoreFacility(StoreSettings settings) : commands_(settings) {}

    std::string_view name() const override { return "store"; }

    Result<void> setup(const AppHandle& app) override {
        commands_.use_table(app.extension<Resources>());
        return {};
    }

    void invoke(Invocation& call) override {
        const std::string command = call.facility_command();
        if (!StoreCommands::knows(command)) return call.reject(command_not_found_text(call.command()));
        const nlohmann::json* args = call.json();
        if (!args) return call.reject("the store commands take JSON arguments, not raw bytes");
        // Checked before the arguments are copied for the worker.
        if (json_value_depth(*args) > max_json_depth) {
            return call.reject("the arguments of store " + command + " are nested deeper than " +
                               std::to_string(max_json_depth) + " levels");
        }
        // Loads and saves read and write files, which must not hold up the main thread; one worker
        // runs every command in the order of arrival, so the stores need no lock.
        worker_.post([this, command, args = *args, folder = call.app().app_data_dir(), responder = call.responder()] {
            auto result = commands_.run(command, args, [&folder] { return folder; });
            if (!result) return responder.reject(result.error());
            responder.resolve(std::move(result).value());
        });
    }

private:
    StoreCommands commands_;
    SerialWorker worker_;  // after the commands: ends before them
};

}  // namespace

std::unique_ptr<Facility> make_store(StoreSettings settings) { return std::make_unique<StoreFacility>(settings); }

}  // namespace fw::facilities
