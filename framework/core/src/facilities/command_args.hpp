#pragma once
// A call's arguments for the facilities (their texts are read with fw::string_arg) and answering
// it with a command's outcome.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/command.hpp"
#include "fw/command_args.hpp"
#include "fw/result.hpp"

namespace fw::facilities {

// The call's JSON object, or an empty object for a call without one.
inline const nlohmann::json& arguments(const Invocation& call) {
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* args = call.json();
    return args && args->is_object() ? *args : empty;
}

// "plugin:FACILITY|COMMAND", as the page sends it.
inline std::string facility_command(std::string_view facility, std::string_view command) {
    return "plugin:" + std::string(facility) + "|" + std::string(command);
}

// A member that the command does not act on must be absent or null.
inline Result<void> refuse_argument(const nlohmann::json& args, std::string_view name, std::string_view why) {
    const auto it = args.find(name);
    if (it != args.end() && !it->is_null())
        return err("`" + std::string(name) + "` is not supported: " + std::string(why));
    return {};
}

inline std::string unsupported_text(std::string_view facility, std::string_view command) {
    return "Command " + facility_command(facility, command) + " is not supported on this platform";
}

inline void answer(const Responder& responder, Result<nlohmann::json> outcome) {
    if (outcome) {
        responder.resolve(std::move(outcome).value());
    } else {
        responder.reject(outcome.error());
    }
}

inline void answer(const Invocation& call, Result<nlohmann::json> outcome) {
    answer(call.responder(), std::move(outcome));
}

}  // namespace fw::facilities
