/*
 * Builds the core facilities and answers their commands. Most are a name with a table of handlers,
 * where a command missing from the table is rejected. The event facility instead keeps a table of
 * listeners: listen adds to it, unlisten and the destruction of a window remove from it, and emit
 * runs a script in the window of each matching listener.
 */
#include <cctype>
#include <functional>
#include <variant>

#include "command_args.hpp"
#include "fw/bounded_input.hpp"
#include "fw/config.hpp"
#include "fw/facilities/core.hpp"
#include "fw/resources.hpp"

namespace fw::facilities {
namespace {

using Handler = std::function<Result<nlohmann::json>(const Invocation&)>;

// A core facility answering from a fixed table; every other command is not supported here.
class CommandTableFacility final : public Facility {
public:
    // The transparent std::less<> lets find() compare keys with other string types without first
    // building a std::string.
    CommandTableFacility(std::string name, std::map<std::string, Handler, std::less<>> handlers)
        : name_(std::move(name)), handlers_(std::move(handlers)) {}

    std::string_view name() const override { return name_; }

    void invoke(Invocation& call) override {
        const auto command = call.facility_command();
        const auto handler = handlers_.find(command);
        // A facility with an empty table rejects every command here, which is how make_core()
        // registers names that have no commands.
        if (handler == handlers_.end()) {
            call.reject(unsupported_text(name_, command));
            return;
        }
        answer(call, handler->second(call));
    }

private:
    std::string name_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

std::unique_ptr<Facility> make_app_facility() {
    return std::make_unique<CommandTableFacility>(
        "app",
        std::map<std::string, Handler, std::less<>>{
            {"name", [](const Invocation& call) { return Result<nlohmann::json>(call.app().package_info().name); }},
            {"version",
             [](const Invocation& call) {
                 return Result<nlohmann::json>(call.app().package_info().version.to_string());
             }},
            {"identifier",
             [](const Invocation& call) { return Result<nlohmann::json>(call.app().config().identifier); }},
        });
}

Result<nlohmann::json> window_title(const Invocation& call) {
    const auto& args = arguments(call);
    auto given = optional_string_arg(args, call.command(), "label");
    if (!given) return err(given.error());
    // Without a label the calling window is meant: a call from window "settings" with no arguments
    // looks up "settings", while {"label": "main"} looks up "main".
    const std::string label = given->value_or(call.window_label());
    const auto window = call.app().get_window(label);
    if (!window) return err("window not found: " + label);
    auto title = window->title();
    if (!title) return err(title.error());
    return nlohmann::json(std::move(title).value());
}

Result<std::uint32_t> id_argument(const nlohmann::json& args, std::string_view name) {
    const auto it = args.find(name);
    // The kind is tested before the value is read, so -1, 1.5 and "7" are refused. The comparison
    // uses 64 bits, so 4294967296 is refused too; narrowed first, it would turn into 0 and name
    // another id.
    if (it == args.end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > UINT32_MAX) {
        return err("invalid args `" + std::string(name) + "`: expected a resource id");
    }
    return it->get<std::uint32_t>();
}

Result<nlohmann::json> close_resource(const Invocation& call) {
    auto rid = id_argument(arguments(call), "rid");
    if (!rid) return err(rid.error());
    // A false result from close() becomes an error, so the page learns that the id named nothing
    // open.
    if (!call.app().extension<Resources>().close(*rid))
        return err("resource id " + std::to_string(*rid) + " is not open");
    return nlohmann::json(nullptr);
}

// Page side of the event facility: handler functions by number.
constexpr std::string_view event_script = R"js((() => {
  const handlers = new Map();
  let last = 0;
  Object.defineProperty(window, '__FW_EVENTS__', {
    value: Object.freeze({
      register(handler) {
        last += 1;
        handlers.set(last, handler);
        return last;
      },
      unregister(id) {
        handlers.delete(id);
      },
      deliver(id, event) {
        const handler = handlers.get(id);
        if (handler) handler(event);
      },
    }),
  });
})();
)js";

// Letters, digits, "-", "/", ":" and "_".
bool is_event_name(std::string_view name) {
    // An empty name would pass the loop below without a single check.
    if (name.empty()) return false;
    // std::isalnum is undefined for negative values other than EOF, and a plain char may be
    // negative for bytes above 127. The unsigned type keeps the argument in range.
    for (const unsigned char c : name) {
        if (!std::isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
    }
    return true;
}

Result<std::string> event_argument(const nlohmann::json& args, std::string_view command) {
    auto event = string_arg(args, facility_command("event", command), "event");
    if (!event) return err(event.error());
    if (!is_event_name(*event)) {
        return err("invalid args `event`: only letters, digits, '-', '/', ':' and '_' are allowed");
    }
    return event;
}

}  // namespace

std::string EventFacility::page_script() const { return std::string(event_script); }

// Two numbers are involved: `handler` is the one the page's register() returned, and the id made
// here identifies the listener in this table. The page gets the id back and needs it for unlisten.
Result<nlohmann::json> EventFacility::listen(const nlohmann::json& args, const std::string& window_label) {
    auto event = event_argument(args, "listen");
    if (!event) return err(event.error());
    auto handler = id_argument(args, "handler");
    // The message is replaced because id_argument() speaks of a resource id, which would mislead
    // here.
    if (!handler) return err("invalid args `handler`: expected a handler number");
    // unlisten() does not step the counter back, so a removed id is not handed to the next
    // listener.
    const std::uint32_t id = ++last_id_;
    listeners_.emplace(id, Listener{std::move(event).value(), window_label, *handler});
    return nlohmann::json(id);
}

Result<nlohmann::json> EventFacility::unlisten(const nlohmann::json& args) {
    auto event = event_argument(args, "unlisten");
    if (!event) return err(event.error());
    auto id = id_argument(args, "eventId");
    if (!id) return err("invalid args `eventId`: expected an event id");
    // Both the id and the event must match. If id 3 listens to "ready", a call with id 3 and event
    // "done" removes nothing. Such a call, or a repeated one, still answers null, so removing
    // twice is no error.
    if (const auto it = listeners_.find(*id); it != listeners_.end() && it->second.event == *event) {
        listeners_.erase(it);
    }
    return nlohmann::json(nullptr);
}

void EventFacility::emit(const AppHandle& app, std::string_view event, const nlohmann::json& payload) const {
    if (!check_json_depth(payload)) return;  // never dumped: the dump recurses
    for (const auto& [id, listener] : listeners_) {
        if (listener.event != event) continue;
        const auto window = app.get_window(listener.window_label);
        // A listener whose window is not found is skipped, and the remaining ones are still
        // served.
        if (!window) continue;
        const nlohmann::json message = {{"event", listener.event}, {"id", id}, {"payload", payload}};
        // For handler 2 and id 5 the call ends in deliver(2,
        // {"event":"ready","id":5,"payload":null}). The `?.` makes it do nothing on a page that
        // lacks the global object. The `replace` handler substitutes invalid UTF-8, where the
        // default one would throw. The script's result is ignored, so a failure in one page does
        // not stop the loop.
        window->evaluate_script("window." + app.config().page_names.events_global + "?.deliver(" +
                                    std::to_string(listener.handler) + ", " +
                                    message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")",
                                [](Result<std::string>) {});
    }
}

void EventFacility::run_event(const AppHandle&, RunEvent& event) {
    const auto* window_event = std::get_if<run_event::WindowEvent>(&event);
    if (!window_event || !std::holds_alternative<run_event::Destroyed>(window_event->kind)) return;
    // Handler numbers belong to the page that registered them. If the entries stayed, a later
    // window with the same label would be sent numbers its page never gave out.
    std::erase_if(listeners_, [&](const auto& entry) { return entry.second.window_label == window_event->label; });
}

void EventFacility::invoke(Invocation& call) {
    const auto command = call.facility_command();
    const auto& args = arguments(call);
    if (command == "listen") {
        answer(call, listen(args, call.window_label()));
    } else if (command == "unlisten") {
        answer(call, unlisten(args));
    } else if (command == "emit") {
        auto event = event_argument(args, command);
        if (!event) {
            call.reject(event.error());
            return;
        }
        const auto payload = args.find("payload");
        if (payload != args.end()) {
            // emit() checks the depth as well but returns silently. Checking here first lets the
            // page receive an error in place of a false success.
            if (auto depth = check_json_depth(*payload); !depth) {
                call.reject("invalid args `payload`: " + depth.error());
                return;
            }
        }
        // A missing payload is delivered as null. The call is then resolved even if no listener
        // matched.
        emit(call.app(), *event, payload == args.end() ? nlohmann::json(nullptr) : *payload);
        call.resolve(nullptr);
    } else {
        call.reject(unsupported_text(name(), command));
    }
}

std::vector<std::unique_ptr<Facility>> make_core() {
    std::vector<std::unique_ptr<Facility>> core;
    core.push_back(make_app_facility());
    core.push_back(std::make_unique<EventFacility>());
    core.push_back(std::make_unique<CommandTableFacility>(
        "window", std::map<std::string, Handler, std::less<>>{{"title", window_title}}));
    core.push_back(std::make_unique<CommandTableFacility>(
        "resources", std::map<std::string, Handler, std::less<>>{{"close", close_resource}}));
    // With empty tables these facilities exist under their names, and their commands get the
    // unsupported message.
    for (const char* name : {"path", "image", "menu", "tray", "webview"}) {
        core.push_back(std::make_unique<CommandTableFacility>(name, std::map<std::string, Handler, std::less<>>{}));
    }
    return core;
}

}  // namespace fw::facilities
