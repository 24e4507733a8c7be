#pragma once
// The page's command message: the text the bridge script posts for one call.

#include <map>
#include <string>

#include "fw/command.hpp"
#include "fw/result.hpp"

namespace fw::detail {

struct CommandMessage {
    std::string command;
    Payload payload;
    std::map<std::string, std::string> headers;
};

// Reads `{"cmd", "payload"?, "bytes"? (base64), "headers"?}`; a null text is an empty one.
Result<CommandMessage> parse_command_message(const char* text);

}  // namespace fw::detail
