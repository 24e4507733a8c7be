/*
 * Turns the JSON text of one call into a CommandMessage. Only a string cmd is required; headers
 * are taken where usable, and the payload comes from bytes, from payload, or defaults to an empty
 * object.
 */
#include "command_message.hpp"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "fw/bounded_input.hpp"

namespace fw::detail {

Result<CommandMessage> parse_command_message(const char* text) {
    // Nesting is checked before anything walks the value.
    auto parsed = parse_bounded_json(text ? text : "");
    if (!parsed) return err("invalid command message: " + parsed.error());
    nlohmann::json& json = parsed.value();
    if (!json.is_object() || !json.contains("cmd") || !json["cmd"].is_string()) return err("invalid command message");
    CommandMessage message;
    message.command = json["cmd"].get<std::string>();
    if (auto headers = json.find("headers"); headers != json.end() && headers->is_object()) {
        for (const auto& [name, value] : headers->items()) {
            // Headers with other value types are dropped without an error.
            if (value.is_string()) message.headers[name] = value.get<std::string>();
        }
    }
    // A string in bytes wins over payload, which is then ignored. With any other type in bytes,
    // payload is used.
    if (auto bytes = json.find("bytes"); bytes != json.end() && bytes->is_string()) {
        gsize size = 0;
        guchar* decoded = g_base64_decode(bytes->get_ref<const std::string&>().c_str(), &size);
        message.payload = Bytes(decoded, decoded + size);
        // GLib allocated the buffer and Bytes holds its own copy, so it is released here.
        g_free(decoded);
    } else {
        auto payload = json.find("payload");
        message.payload = payload == json.end() ? nlohmann::json::object() : std::move(*payload);
    }
    return message;
}

}  // namespace fw::detail
