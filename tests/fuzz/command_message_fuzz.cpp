// Any text posted by a page: a message is read or refused (also when nested past the depth
// limit), and reading a named text argument gives its value or the error that names the
// argument and the command.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "command_message.hpp"
#include "fuzz_check.hpp"
#include "fw/bounded_input.hpp"
#include "fw/command_args.hpp"

namespace {

void check_string_arg(const fw::detail::CommandMessage& message, const std::string& key) {
    const auto arg = fw::string_arg(message.payload, message.command, key);
    const auto* object = std::get_if<nlohmann::json>(&message.payload);
    const bool is_text = object && object->is_object() && object->contains(key) && (*object)[key].is_string();
    if (is_text) {
        fuzz::check(arg.ok() && arg.value() == (*object)[key].get<std::string>(), "a text member is read as it stands");
        return;
    }
    const std::string prefix = "invalid args `" + key + "` for command `" + message.command + "`: ";
    fuzz::check(!arg.ok() && arg.error().starts_with(prefix), "a bad argument names the key and the command");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The page's text reaches the channel as a C string.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto message = fw::detail::parse_command_message(text.c_str());
    if (!message) return 0;
    // Nothing deeper than the limit gets past the message reader.
    if (const auto* payload = std::get_if<nlohmann::json>(&message->payload)) {
        fuzz::check(fw::json_value_depth(*payload) < fw::max_json_depth, "the payload is within the depth limit");
    }

    for (const char* key : {"path", "url", "text", ""}) check_string_arg(message.value(), key);
    if (const auto* object = std::get_if<nlohmann::json>(&message->payload); object && object->is_object()) {
        for (const auto& item : object->items()) check_string_arg(message.value(), item.key());
    }
    return 0;
}
