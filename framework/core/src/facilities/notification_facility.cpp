/*
 * Gives the page a `window.Notification` class and answers the commands behind it. page_script
 * injects the class with the current permission filled in; its constructor calls `notify`, and the
 * reply fires `show` or `error` on the object. invoke moves `notify` to a thread of its own and
 * answers the other commands directly through run. Both routes build the notice with read_notice,
 * which also tests granted_, the permission state on the host side.
 */
#include "fw/facilities/notification.hpp"

#include <thread>

#include "command_args.hpp"
#include "fw/services.hpp"

namespace fw::facilities {
namespace {

// `window.Notification` over the facility's commands. The host keeps the permission state;
// the page's copy starts from the state at injection and follows every answer.
constexpr std::string_view notification_script = R"js((() => {
  let permission = __PERMISSION__;
  const invoke = (command, args) => window.__FW_IPC__.invoke(command, args);
  const follow = (state) => {
    if (state === 'granted' || state === 'denied' || state === 'default') permission = state;
    return permission;
  };
  Promise.resolve()
    .then(() => invoke('plugin:notification|permission_state'))
    .then(follow, () => {});

  class Notification extends EventTarget {
    constructor(title, options = {}) {
      super();
      if (arguments.length === 0) {
        throw new TypeError("Failed to construct 'Notification': 1 argument required.");
      }
      this.title = String(title);
      this.body = options.body === undefined || options.body === null ? '' : String(options.body);
      this.tag = options.tag === undefined ? '' : String(options.tag);
      this.data = options.data === undefined ? null : options.data;
      this.onclick = null;
      this.onshow = null;
      this.onerror = null;
      this.onclose = null;
      invoke('plugin:notification|notify', { options: { title: this.title, body: this.body } }).then(
        () => { permission = 'granted'; this.#fire('show'); },
        (error) => { console.error('Notification error:', error); this.#fire('error'); }
      );
    }
    #fire(type) {
      const event = new Event(type);
      this.dispatchEvent(event);
      const handler = this['on' + type];
      if (typeof handler === 'function') handler.call(this, event);
    }
    close() {}
    static get permission() { return permission; }
    static get maxActions() { return 0; }
    static requestPermission(callback) {
      return invoke('plugin:notification|request_permission').then((state) => {
        follow(state);
        if (typeof callback === 'function') callback(permission);
        return permission;
      });
    }
  }
  Object.defineProperty(window, 'Notification', { value: Notification, writable: true, configurable: true });
})();
)js";

// Must match the text in notification_script exactly: page_script searches for it, and
// std::string::replace throws std::out_of_range when the search comes back with npos.
constexpr std::string_view permission_placeholder = "__PERMISSION__";

}  // namespace

std::string NotificationFacility::page_script() const {
    std::string script(notification_script);
    // The replacement carries its own quotes because it lands in JavaScript source: with
    // permission granted the line becomes `let permission = 'granted';`.
    script.replace(script.find(permission_placeholder), permission_placeholder.size(),
                   granted_ ? "'granted'" : "'default'");
    return script;
}

// Works on the calling thread, so the `notify` branch returns only when the notifier does; invoke
// keeps that command away from here for this reason.
Result<nlohmann::json> NotificationFacility::run(platform::Notifier& notifier, std::string_view command,
                                                 const nlohmann::json& args) {
    if (command == "is_permission_granted") return nlohmann::json(granted_.load());
    if (command == "request_permission") {
        // Granted at once, with no question to the user; later `permission_state` and `notify`
        // calls see the change.
        granted_ = true;
        return nlohmann::json("granted");
    }
    if (command == "permission_state" || command == "check_permissions")
        return nlohmann::json(granted_ ? "granted" : "default");
    if (command == "notify") {
        auto notice = read_notice(args);
        if (!notice) return err(notice.error());
        if (auto r = notifier.notify(notice->title, notice->body); !r) return err(r.error());
        return nlohmann::json(nullptr);
    }
    return err(unsupported_text(name(), command));
}

// Permission is tested last, so a call with bad arguments gets the argument error even while
// permission is missing.
Result<NotificationFacility::Notice> NotificationFacility::read_notice(const nlohmann::json& args) const {
    const auto options = args.find("options");
    if (options == args.end() || !options->is_object()) return err("invalid args `options`: expected an object");
    auto title = string_arg(*options, "plugin:notification|notify", "title");
    if (!title) return err(title.error());
    Notice notice{std::move(title).value(), {}};
    auto body = optional_string_arg(*options, "plugin:notification|notify", "body");
    if (!body) return err(body.error());
    // A notice needs a title but no body; a missing body becomes an empty text.
    notice.body = body->value_or("");
    if (!granted_) return err("Notification permission not granted");
    return notice;
}

void NotificationFacility::invoke(Invocation& call) {
    if (call.facility_command() != "notify") {
        answer(call, run(*call.app().services().notifier, call.facility_command(), arguments(call)));
        return;
    }
    // Arguments and permission are settled before the thread exists, so a refused call starts
    // none, and a permission change after this point does not affect the notice.
    auto notice = read_notice(arguments(call));
    if (!notice) {
        call.reject(notice.error());
        return;
    }
    // The service waits for the bus; the main thread must not.
    std::thread([notifier = call.app().services().notifier, notice = std::move(notice).value(),
                 responder = call.responder()] {
        // The lambda works from its own captures and uses neither `call` nor `this`, so it can go
        // on after invoke has returned. The page's promise settles only when one of the two
        // responder calls below is made.
        auto shown = notifier->notify(notice.title, notice.body);
        if (shown) {
            responder.resolve(nullptr);
        } else {
            responder.reject(shown.error());
        }
    }).detach();
}

std::unique_ptr<Facility> make_notification(NotificationOptions options) {
    return std::make_unique<NotificationFacility>(options);
}

}  // namespace fw::facilities
