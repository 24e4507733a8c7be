/*
 * Routes file commands from a call to FsCommands and answers the call with the value or the error.
 * Commands with JSON arguments share one path, answer(), which differs only in how the value is
 * sent back. Writing has its own path because its text arrives as raw bytes. Dropped files reach
 * the same FsCommands object, so they affect the scope that later commands use.
 */
#include "fw/facilities/fs.hpp"

#include "fs_commands.hpp"

namespace fw::facilities {
namespace {

class FsFacility final : public Facility {
public:
    std::string_view name() const override { return "fs"; }

    // Dropped files and folders widen the scope; one that cannot be added is skipped.
    void run_event(const AppHandle&, RunEvent& event) override {
        auto* window_event = std::get_if<run_event::WindowEvent>(&event);
        if (!window_event) return;
        auto* drop = std::get_if<run_event::FileDrop>(&window_event->kind);
        if (!drop) return;
        for (const auto& path : drop->paths) (void)commands_.scope().allow_dropped(path);
    }

    void invoke(Invocation& call) override {
        const std::string command = call.facility_command();
        // Used for values that convert to JSON; file contents go back as raw bytes instead.
        auto resolve_json = [&call](auto value) { call.resolve(nlohmann::json(std::move(value))); };
        // Each branch returns, so a call that was answered does not run on into the rejection at
        // the end.
        if (command == "write_text_file") return write_text_file(call);
        if (command == "read_text_file") {
            return answer(call, &FsCommands::read_text_file, [&call](Bytes bytes) { call.resolve_bytes(std::move(bytes)); });
        }
        if (command == "exists") return answer(call, &FsCommands::exists, resolve_json);
        if (command == "stat") return answer(call, &FsCommands::stat, resolve_json);
        call.reject(command_not_found_text(call.command()));
    }

private:
    void write_text_file(Invocation& call) const {
        const Bytes* text = call.bytes();
        if (!text) return call.reject("write_text_file takes the text as raw bytes");
        // The payload is taken up by the text, so the headers are passed along with it.
        auto written = commands_.write_text_file(*text, call.headers(), call.scope());
        if (!written) return call.reject(written.error());
        call.resolve(nullptr);
    }

    // Runs a command that takes JSON arguments and hands its value to `respond`.
    template <class Command, class Respond>
    void answer(Invocation& call, Command command, Respond respond) const {
        const nlohmann::json* args = call.json();
        if (!args) return call.reject("this command takes JSON arguments, not raw bytes");
        // `command` is a pointer to a const member function; `respond` runs only when it
        // succeeded.
        auto result = (commands_.*command)(*args, call.scope());
        if (!result) return call.reject(result.error());
        respond(std::move(result).value());
    }

    FsCommands commands_;
};

}  // namespace

std::unique_ptr<Facility> make_fs() { return std::make_unique<FsFacility>(); }

}  // namespace fw::facilities
