#pragma once
// Reading a command's named arguments, with the errors the page sees for bad ones.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/command.hpp"
#include "fw/result.hpp"

namespace fw {

// The kind of a JSON value as a type error names it: integer `5`, floating point `1.5`,
// boolean `true`, null, string "x", sequence, map.
std::string describe_json_kind(const nlohmann::json& value);

// The text member `key` of the call's JSON object, or
// "invalid args `KEY` for command `COMMAND`: REASON".
// This is the one reader of text arguments: the host's commands and the facilities use it alike.
Result<std::string> string_arg(const Payload& payload, std::string_view command, std::string_view key);
Result<std::string> string_arg(const Invocation& call, std::string_view key);
Result<std::string> string_arg(const nlohmann::json& args, std::string_view command, std::string_view key);

// The same for a member that may be absent or null, which gives nullopt.
Result<std::optional<std::string>> optional_string_arg(const nlohmann::json& args, std::string_view command,
                                                       std::string_view key);

}  // namespace fw
