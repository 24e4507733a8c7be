/*
 * Turns a JSON text into a command with its headers and either raw bytes or a JSON payload; a
 * "bytes" string takes precedence over "payload".
 */
#include "command_message.hpp"

#include <glib.h>

#include <nlohmann/json.hpp>

namespace fw::detail {

Result<CommandMessage> parse_command_message(const char* text) {
    // Null is parsed as empty text; with exceptions off, both end in the discarded value refused
    // below.
    auto json = nlohmann::json::parse(text ? text : "", nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("cmd") || !json["cmd"].is_string())
        return err("invalid command message");
    CommandMessage message;
    message.command = json["cmd"].get<std::string>();
    if (auto headers = json.find("headers"); headers != json.end() && headers->is_object()) {
        for (const auto& [name, value] : headers->items()) {
            if (value.is_string()) message.headers[name] = value.get<std::string>();
        }
    }
    if (auto bytes = json.find("bytes"); bytes != json.end() && bytes->is_string()) {
        gsize size = 0;
        guchar* decoded = g_base64_decode(bytes->get_ref<const std::string&>().c_str(), &size);
        // Copied, because GLib allocated the buffer and it is freed right after.
        message.payload = Bytes(decoded, decoded + size);
        g_free(decoded);
    } else {
        message.payload = json.value("payload", nlohmann::json::object());
    }
    return message;
}

}  // namespace fw::detail
