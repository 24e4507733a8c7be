/*
 * Opens addresses and paths with the system's handlers, and shows items in their folder, for the
 * page. A call comes in through invoke, and run picks the command by name. Each command reads its
 * arguments, passes every value through check_scope and only then calls the platform opener, so a
 * refused value never reaches the system. The optional page script feeds the same route by turning
 * new-window link clicks into `open_url` calls.
 */
#include "fw/facilities/opener.hpp"

#include "command_args.hpp"
#include "fw/acl.hpp"
#include "fw/bounded_input.hpp"
#include "fw/services.hpp"

namespace fw::facilities {
namespace {

// A new-window click (target "_blank", or Ctrl or Shift held) with the primary button on a web,
// mail or telephone link goes to the default handler instead of the web view.
constexpr std::string_view link_click_script = R"js((() => {
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || typeof link.href !== 'string' || link.href === '') return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.__FW_IPC__.invoke('plugin:opener|open_url', { url: url.href })
      .catch((error) => console.error('Failed to open link:', error));
  });
})();
)js";

// The scope is checked against the whole text, so a NUL is refused before it.
Result<void> check_scope(const acl::CommandScope& scope, std::string_view member, std::string_view value) {
    // `member` selects both the scope entries' key and the wording of the errors: "url" values are
    // called an address in the NUL error, "path" values a path.
    if (auto nul = refuse_nul(value, member == "url" ? "address" : "path"); !nul) return err(nul.error());
    auto matcher = acl::ScopeMatcher::compile(scope, member);
    if (!matcher) return err(matcher.error());
    if (!matcher->permits(value)) {
        return err("Not allowed to open " + std::string(member) + " " + std::string(value));
    }
    return {};
}

// The steps run from cheapest to final: argument types, then `with`, then the scope, then the
// opener. The first failure is the one reported, so a call that has a bad `with` and a forbidden
// address hears about `with`.
Result<nlohmann::json> open_url(platform::Opener& opener, const nlohmann::json& args, const acl::CommandScope& scope) {
    auto url = string_arg(args, "plugin:opener|open_url", "url");
    if (!url) return err(url.error());
    if (auto r = refuse_argument(args, "with", "addresses open with their default handler"); !r) return err(r.error());
    if (auto r = check_scope(scope, "url", *url); !r) return err(r.error());
    if (auto r = opener.open_url(*url); !r) return err(r.error());
    return nlohmann::json(nullptr);
}

// Same order of checks as open_url, but against the scope entries' "path" patterns.
Result<nlohmann::json> open_path(platform::Opener& opener, const nlohmann::json& args, const acl::CommandScope& scope) {
    auto path = string_arg(args, "plugin:opener|open_path", "path");
    if (!path) return err(path.error());
    if (auto r = refuse_argument(args, "with", "paths open with their default handler"); !r) return err(r.error());
    if (auto r = check_scope(scope, "path", *path); !r) return err(r.error());
    if (auto r = opener.open_path(*path); !r) return err(r.error());
    return nlohmann::json(nullptr);
}

Result<nlohmann::json> reveal_items(platform::Opener& opener, const nlohmann::json& args,
                                    const acl::CommandScope& scope) {
    const auto paths = args.find("paths");
    // An empty list is an error rather than a success that shows nothing.
    if (paths == args.end() || !paths->is_array() || paths->empty()) {
        return err("invalid args `paths`: expected a list of one or more paths");
    }
    // The whole list is checked before anything is shown, hence two loops: if the second of three
    // paths is forbidden, none is revealed.
    for (const auto& path : *paths) {
        if (!path.is_string()) return err("invalid args `paths`: expected a list of texts");
        if (auto r = check_scope(scope, "path", path.get_ref<const std::string&>()); !r) return err(r.error());
    }
    for (const auto& path : *paths) {
        // A failure here stops the loop but undoes nothing: when the second of three items fails,
        // the first has already been revealed and the third is not tried.
        if (auto r = opener.reveal_item(path.get<std::string>()); !r) return err(r.error());
    }
    return nlohmann::json(nullptr);
}

}  // namespace

std::string OpenerFacility::page_script() const {
    // With the option off the script is empty, and link clicks keep the web view's own behaviour.
    return options_.link_click_script ? std::string(link_click_script) : std::string();
}

Result<nlohmann::json> OpenerFacility::run(platform::Opener& opener, std::string_view command,
                                           const nlohmann::json& args, const acl::CommandScope& scope) const {
    if (command == "open_url") return open_url(opener, args, scope);
    if (command == "open_path") return open_path(opener, args, scope);
    if (command == "reveal_item_in_dir") return reveal_items(opener, args, scope);
    return err(command_not_found_text("plugin:opener|" + std::string(command)));
}

void OpenerFacility::invoke(Invocation& call) {
    // The opener runs on the calling thread, and the page gets its answer when it returns.
    answer(call, run(*call.app().services().opener, call.facility_command(), arguments(call), call.scope()));
}

std::unique_ptr<Facility> make_opener(OpenerOptions options) { return std::make_unique<OpenerFacility>(options); }

}  // namespace fw::facilities
