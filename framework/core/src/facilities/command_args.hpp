#pragma once
// Reading a call's named arguments and answering it with a command's outcome.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/command.hpp"
#include "fw/result.hpp"

namespace fw::facilities {

// The call's JSON object, or an empty object for a call without one.
inline const nlohmann::json& arguments(const Invocation& call) {
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* args = call.json();
    return args && args->is_object() ? *args : empty;
}

inline Result<std::string> text_argument(const nlohmann::json& args, std::string_view name) {
    const auto it = args.find(name);
    if (it == args.end() || !it->is_string()) {
        return err("invalid args `" + std::string(name) + "`: expected a text");
    }
    return it->get<std::string>();
}

// A member that the command does not act on must be absent or null.
inline Result<void> refuse_argument(const nlohmann::json& args, std::string_view name, std::string_view why) {
    const auto it = args.find(name);
    if (it != args.end() && !it->is_null()) return err("`" + std::string(name) + "` is not supported: " + std::string(why));
    return {};
}

inline std::string unsupported_text(std::string_view facility, std::string_view command) {
    return "Command plugin:" + std::string(facility) + "|" + std::string(command) +
           " is not supported on this platform";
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
