// The page-to-host command channel: a bridge script in every page, a script message
// handler with replies, the admission check, and dispatch to the host or a facility.

#include <nlohmann/json.hpp>

#include "app_core.hpp"
#include "command_message.hpp"
#include "fw/acl.hpp"
#include "fw/bounded_input.hpp"
#include "fw/command.hpp"

namespace fw::detail {
namespace {

// The same name is written out in the bridge script as messageHandlers.ipc and in the signal
// detail "::ipc" below, so all three must change together.
constexpr const char* kHandlerName = "ipc";

// Gives the page `window.__FW_IPC__.invoke(command, args, {headers})`. Arguments are a JSON
// object or raw bytes; answers are `{"value": ...}` or `{"bytes": base64}`; errors reject with their text.
constexpr const char* kBridgeScript = R"js((() => {
  if (window.__FW_IPC__) return;
  const channel = window.webkit.messageHandlers.ipc;
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  async function invoke(cmd, args = {}, options = {}) {
    const message = { cmd: String(cmd), headers: (options && options.headers) || {} };
    if (args instanceof ArrayBuffer) args = new Uint8Array(args);
    if (ArrayBuffer.isView(args)) message.bytes = toBase64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
    else message.payload = args === undefined ? {} : args;
    let reply;
    try {
      reply = await channel.postMessage(JSON.stringify(message));
    } catch (error) {
      throw error && typeof error.message === 'string' ? error.message : String(error);
    }
    const answer = JSON.parse(reply);
    return 'bytes' in answer ? fromBase64(answer.bytes) : answer.value;
  }
  Object.defineProperty(window, '__FW_IPC__', {
    value: Object.freeze({ invoke, origin: window.location.origin }),
  });
})();)js";

// Asks whether the calling thread owns the default main context, which is the case for the thread
// that is running the main loop.
bool is_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

// One pending reply to the page; finished and released on the main thread.
class PageReply {
public:
    // Takes its own references, because the reply and the context must outlive the signal handler
    // when a command answers later.
    PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    PageReply(const PageReply&) = delete;
    PageReply& operator=(const PageReply&) = delete;

    // A command that lets go of its responder without answering would leave the page's promise
    // pending for good; the error rejects it instead.
    ~PageReply() {
        if (!answered_)
            webkit_script_message_reply_return_error_message(reply_, "the command was dropped without an answer");
        webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
    }

    void finish(const Answer& answer) {
        // Set before anything is sent, so that the early returns below also keep the destructor
        // from sending a second reply.
        answered_ = true;
        if (answer.kind == Answer::Kind::error) {
            webkit_script_message_reply_return_error_message(reply_, answer.error.c_str());
            return;
        }
        // A value deeper than the limit is never dumped: the dump recurses.
        if (answer.kind == Answer::Kind::value) {
            if (auto depth = check_json_depth(answer.value); !depth) {
                webkit_script_message_reply_return_error_message(reply_, depth.error().c_str());
                return;
            }
        }
        nlohmann::json envelope;
        // Raw bytes travel as base64 under their own member, which is how the bridge tells them
        // from a value: 01 02 03 is sent as {"bytes":"AQID"} and becomes a Uint8Array again in the
        // page.
        if (answer.kind == Answer::Kind::bytes) {
            gchar* encoded = g_base64_encode(answer.bytes.data(), answer.bytes.size());
            envelope["bytes"] = encoded;
            g_free(encoded);
        } else {
            envelope["value"] = answer.value;
        }
        // Invalid UTF-8 is replaced, since the default handler would throw. The dump also escapes
        // control characters, so c_str() cannot end early at a zero byte inside a value.
        std::string text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        JSCValue* value = jsc_value_new_string(context_, text.c_str());
        webkit_script_message_reply_return_value(reply_, value);
        g_object_unref(value);
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    bool answered_ = false;
};

Responder page_responder(AppHandle app, WebKitScriptMessageReply* reply, JSCContext* context) {
    // Released on the main thread, whichever thread drops the last copy.
    std::shared_ptr<PageReply> pending(new PageReply(reply, context), [app](PageReply* done) {
        // The deletion is posted when the last copy goes away on another thread. If the post is
        // refused, the object is deleted on the spot, as nothing else would free it.
        if (is_main_thread() || !app.post([done] { delete done; })) delete done;
    });
    return Responder::to([app, pending](Answer answer) {
        if (is_main_thread()) {
            pending->finish(answer);
            return;
        }
        // The closure holds its own share of the pending reply, so the reply stays alive until the
        // loop runs it even if the command has dropped its responder.
        app.post([pending, answer = std::move(answer)] { pending->finish(answer); });
    });
}

// A missing view or address becomes the empty text, and is_app_address() alone decides what counts
// as local. The address is copied, so the origin does not depend on the view's own string.
acl::Origin origin_of(const AppCore& app, WebKitWebView* view) {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    std::string_view address = uri ? uri : "";
    return acl::Origin{is_app_address(app, address), std::string(address)};
}

// "plugin:fs|stat" gives "fs"; with no bar, all that follows the prefix is returned. The command
// must begin with "plugin:", so dispatch() calls this only past its facility check. The result is
// a view into the caller's text and ends with it.
std::string_view facility_name(std::string_view command) {
    command.remove_prefix(std::string_view("plugin:").size());
    return command.substr(0, command.find('|'));
}

// Checks run from the widest to the narrowest: the page's origin, then the permission for the
// command, then whether anyone handles it. Each refusal rejects and returns, so a handler or
// facility sees only admitted calls.
void dispatch(AppCore& app, const WindowCore& window, CommandMessage message, const acl::Origin& origin,
              Responder responder) {
    const acl::RuntimeAuthority& authority = *app.context.runtime_authority;
    const std::string& label = window.label;
    // Only the application's own pages may call anything at all.
    if (!origin.local) {
        responder.reject(acl::not_allowed_text(message.command));
        return;
    }

    if (!acl::is_facility_command(message.command)) {
        if (!authority.host_command_permitted(message.command, label, label, origin)) {
            responder.reject(acl::not_allowed_text(message.command));
            return;
        }
        // Kept as a copy because the next statement moves the name into the call, while the
        // not-found text may still need it.
        std::string command = message.command;
        Invocation call(std::move(message.command), std::move(message.payload), std::move(message.headers), label,
                        app.handle(), responder, nullptr);
        // A missing handler and one that returns false end the same way. The responder was passed
        // to the call by copy and can still be used here.
        if (!app.handler || !app.handler(call)) responder.reject(command_not_found_text(command));
        return;
    }

    auto admission = authority.resolve_access(message.command, label, label, origin);
    if (!admission) {
        responder.reject(acl::not_allowed_text(message.command));
        return;
    }
    // Looked up only after admission, so a refused command reads as not allowed whether or not its
    // facility exists.
    Facility* facility = app.find_facility(facility_name(message.command));
    if (!facility) {
        responder.reject(command_not_found_text(message.command));
        return;
    }
    // The command text is moved away here, so the lookup and the error texts that use it have to
    // come first. The scope goes into shared ownership, which lets it last as long as the call
    // needs it.
    Invocation call(std::move(message.command), std::move(message.payload), std::move(message.headers), label,
                    app.handle(), responder, std::make_shared<const acl::CommandScope>(std::move(admission->scope)));
    facility->invoke(call);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* window = static_cast<WindowCore*>(data);
    auto app = window->app.lock();
    // FALSE tells WebKit that the message was not handled. Past this point the responder owns the
    // answer, so even the error paths return TRUE.
    if (!app || !window->web_view) return FALSE;
    Responder responder = page_responder(app->handle(), reply, jsc_value_get_context(value));
    // The bridge posts a text; turning any other value into one would walk it.
    if (!jsc_value_is_string(value)) {
        responder.reject("invalid command message: expected a text");
        return TRUE;
    }
    // The text is a fresh allocation that must be freed with g_free. The message is used after
    // that, so it must hold its own copies and no views into this text.
    char* text = jsc_value_to_string(value);
    auto message = parse_command_message(text);
    g_free(text);
    if (!message) {
        responder.reject(message.error());
        return TRUE;
    }
    // The origin is taken from the web view's current address, not from anything the page wrote
    // into its message.
    dispatch(*app, *window, std::move(*message), origin_of(*app, window->web_view), std::move(responder));
    return TRUE;
}

}  // namespace

void attach_command_channel(AppCore& app, const std::shared_ptr<WindowCore>& window,
                            WebKitUserContentManager* content) {
    // Only the script goes through the configured page names; the handler is registered under
    // kHandlerName unchanged.
    const std::string script = app.context.config.page_names.in_script(kBridgeScript);
    // Injected at document start, so invoke exists before the page's own scripts run, and in the
    // top frame only, so embedded frames get no bridge. The two nulls set no address filter; pages
    // from elsewhere are turned away in dispatch().
    WebKitUserScript* bridge = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);
    // The signal gets a bare pointer and no share in the window, so the WindowCore has to outlive
    // the messages of this content manager.
    g_signal_connect(content, "script-message-with-reply-received::ipc", G_CALLBACK(on_message), window.get());
}

}  // namespace fw::detail
