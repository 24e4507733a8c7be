/*
 * Fetches string arguments from a command's payload and words the errors for missing or mistyped
 * ones. The Invocation overload forwards to the Payload overload, which refuses raw bytes and
 * passes JSON on to the overload that does the lookup. optional_string_arg builds on that last
 * one, so both report a wrong type in the same words.
 */
#include "fw/command_args.hpp"

namespace fw {
namespace {

Error invalid_arg(std::string_view command, std::string_view key, std::string_view reason) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(reason);
    return err(std::move(text));
}

std::string floating_point_text(double value) {
    std::string text = nlohmann::json(value).dump();
    // Text with a point or an exponent already reads as floating point. The n covers null, which
    // the library writes for NaN and infinity, so that it does not become "null.0".
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

// Scalars are described with their value and containers by kind alone: 5 gives integer `5`, while
// an array gives sequence.
std::string describe_json_kind(const nlohmann::json& value) {
    using Kind = nlohmann::json::value_t;
    switch (value.type()) {
    case Kind::null:
    case Kind::discarded: return "null";
    case Kind::boolean: return "boolean `" + value.dump() + "`";
    case Kind::number_integer:
    case Kind::number_unsigned: return "integer `" + value.dump() + "`";
    case Kind::number_float: return "floating point `" + floating_point_text(value.get<double>()) + "`";
    // No backticks here, since dump already puts the text in double quotes and escapes it.
    case Kind::string: return "string " + value.dump();
    case Kind::array:
    case Kind::binary: return "sequence";
    case Kind::object: return "map";
    }
    return "null";
}

Result<std::string> string_arg(const Payload& payload, std::string_view command, std::string_view key) {
    const auto* object = std::get_if<nlohmann::json>(&payload);
    // Raw bytes have no keys, so a lookup by name cannot succeed and the error tells which form
    // the call used.
    if (object == nullptr) {
        std::string reason = "command ";
        reason.append(command)
            .append(" expected a value for key ")
            .append(key)
            .append(" but the IPC call used a bytes payload");
        return invalid_arg(command, key, reason);
    }
    return string_arg(*object, command, key);
}

Result<std::string> string_arg(const nlohmann::json& args, std::string_view command, std::string_view key) {
    // A value that is not an object has no members either.
    const auto member = args.find(key);
    if (member == args.end()) {
        std::string reason = "command ";
        reason.append(command).append(" missing required key ").append(key);
        return invalid_arg(command, key, reason);
    }
    // A member that is present but null ends here, reported as an invalid type and not as a
    // missing key.
    if (!member->is_string()) {
        return invalid_arg(command, key,
                           "invalid type: " + describe_json_kind(*member) + ", expected a borrowed string");
    }
    return member->get<std::string>();
}

Result<std::optional<std::string>> optional_string_arg(const nlohmann::json& args, std::string_view command,
                                                       std::string_view key) {
    const auto member = args.find(key);
    // Absent and null both mean no value. Any other type that is not a string is still an error,
    // raised by string_arg below.
    if (member == args.end() || member->is_null()) return std::optional<std::string>();
    auto text = string_arg(args, command, key);
    if (!text) return err(text.error());
    return std::optional<std::string>(std::move(text).value());
}

Result<std::string> string_arg(const Invocation& call, std::string_view key) {
    return string_arg(call.payload(), call.command(), key);
}

}  // namespace fw
