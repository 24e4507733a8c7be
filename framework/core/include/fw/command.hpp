#pragma once
// One call from a page to the host, and the means to answer it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "fw/app.hpp"

namespace fw {

namespace acl {
struct CommandScope;
}

using Bytes = std::vector<std::uint8_t>;

// A call carries either a JSON value (an object of named members) or raw bytes.
using Payload = std::variant<nlohmann::json, Bytes>;

// The answer to a call: a JSON value, raw bytes, or an error text.
struct Answer {
    enum class Kind { value, bytes, error };
    Kind kind = Kind::value;
    nlohmann::json value;
    Bytes bytes;
    std::string error;
};

// Copyable; the first answer wins, later ones are ignored. Any thread may answer:
// the web view's reply is delivered on the main thread.
class Responder {
public:
    struct State;
    explicit Responder(std::shared_ptr<State> state);

    // A responder that hands its one answer to `sink` (tests, internal calls).
    static Responder to(std::function<void(Answer)> sink);

    void resolve(nlohmann::json value) const;
    void resolve_bytes(Bytes bytes) const;
    void reject(std::string message) const;
    bool answered() const;

private:
    std::shared_ptr<State> state_;
};

class Invocation {
public:
    Invocation(std::string command, Payload payload, std::map<std::string, std::string> headers,
               std::string window_label, AppHandle app, Responder responder,
               std::shared_ptr<const acl::CommandScope> scope);

    // The name as sent: "launch_link", "plugin:store|get".
    const std::string& command() const { return command_; }
    // For "plugin:NAME|CMD": CMD; otherwise the whole name.
    std::string facility_command() const;

    const Payload& payload() const { return payload_; }
    // The JSON arguments, or nullptr for a raw-bytes call.
    const nlohmann::json* json() const { return std::get_if<nlohmann::json>(&payload_); }
    const Bytes* bytes() const { return std::get_if<Bytes>(&payload_); }
    const std::map<std::string, std::string>& headers() const { return headers_; }

    const std::string& window_label() const { return window_label_; }
    const AppHandle& app() const { return app_; }
    // The command scope of the admitting entries; empty for the host's own commands.
    const acl::CommandScope& scope() const;

    const Responder& responder() const { return responder_; }
    void resolve(nlohmann::json value) const { responder_.resolve(std::move(value)); }
    void resolve_bytes(Bytes bytes) const { responder_.resolve_bytes(std::move(bytes)); }
    void reject(std::string message) const { responder_.reject(std::move(message)); }

private:
    std::string command_;
    Payload payload_;
    std::map<std::string, std::string> headers_;
    std::string window_label_;
    AppHandle app_;
    Responder responder_;
    std::shared_ptr<const acl::CommandScope> scope_;
};

// "Command NAME not found": the answer to a name nobody handles.
std::string command_not_found_text(std::string_view command);

}  // namespace fw
