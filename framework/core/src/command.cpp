/*
 * Carries one command call and its single answer. The resolve and reject methods all go through
 * State::answer, which passes the first answer to the sink and drops later ones. Invocation
 * bundles the command, payload, headers and scope with the responder for that call.
 */
#include "fw/command.hpp"

#include <mutex>

#include "fw/acl.hpp"

namespace fw {

struct Responder::State {
    std::function<void(Answer)> sink;
    std::mutex mutex;
    bool done = false;

    void answer(Answer answer) {
        {
            // The flag is set under the lock, but the sink runs after it is released, so a sink
            // may call answered or try to answer again without deadlock. answered can therefore be
            // true before the sink has finished.
            std::lock_guard lock(mutex);
            if (done) return;
            done = true;
        }
        sink(std::move(answer));
    }
};

Responder::Responder(std::shared_ptr<State> state) : state_(std::move(state)) {}

Responder Responder::to(std::function<void(Answer)> sink) {
    auto state = std::make_shared<State>();
    state->sink = std::move(sink);
    return Responder(std::move(state));
}

void Responder::resolve(nlohmann::json value) const {
    state_->answer(Answer{Answer::Kind::value, std::move(value), {}, {}});
}

void Responder::resolve_bytes(Bytes bytes) const {
    state_->answer(Answer{Answer::Kind::bytes, nullptr, std::move(bytes), {}});
}

void Responder::reject(std::string message) const {
    state_->answer(Answer{Answer::Kind::error, nullptr, {}, std::move(message)});
}

bool Responder::answered() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

Invocation::Invocation(std::string command, Payload payload, std::map<std::string, std::string> headers,
                       std::string window_label, AppHandle app, Responder responder,
                       std::shared_ptr<const acl::CommandScope> scope)
    : command_(std::move(command)),
      payload_(std::move(payload)),
      headers_(std::move(headers)),
      window_label_(std::move(window_label)),
      app_(std::move(app)),
      responder_(std::move(responder)),
      scope_(std::move(scope)) {}

std::string Invocation::facility_command() const {
    // With "plugin:files|read" the result is "read". A name without the prefix comes back whole,
    // and a prefixed one without a bar gives an empty string.
    std::string_view name = command_;
    if (!name.starts_with("plugin:")) return command_;
    auto bar = name.find('|');
    return bar == std::string_view::npos ? std::string() : std::string(name.substr(bar + 1));
}

const acl::CommandScope& Invocation::scope() const {
    // Gives a call without a scope something to refer to. Being static it outlives the invocation,
    // whereas a real scope is kept alive by scope_.
    static const acl::CommandScope none;
    return scope_ ? *scope_ : none;
}

std::string command_not_found_text(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

}  // namespace fw
