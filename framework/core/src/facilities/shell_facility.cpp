/*
 * Opens web, mail and telephone addresses with the default handler through a single command,
 * `open`. The page script turns clicks on new-window links into that command, and run checks the
 * address again with is_shell_openable, because a page can also invoke the command directly. Here
 * the fixed prefix list decides what may open, not the call's scope.
 */
#include "fw/facilities/shell.hpp"

#include <algorithm>
#include <array>

#include "command_args.hpp"
#include "fw/bounded_input.hpp"
#include "fw/services.hpp"

namespace fw::facilities {
namespace {

// Keep in step with `prefixes` in the script: a prefix known only there would cancel the click and
// then have its `open` call refused.
constexpr std::array<std::string_view, 4> openable_prefixes = {"http://", "https://", "mailto:", "tel:"};

// A click on a new-window link to a web, mail or telephone address goes to the default handler.
// It sits on the body, so it sees the click before any handler on the window.
constexpr std::string_view shell_link_script = R"js((() => {
  const prefixes = ['http://', 'https://', 'mailto:', 'tel:'];
  const attach = () => {
    document.body.addEventListener('click', (event) => {
      const link = event.target instanceof Element ? event.target.closest('a') : null;
      if (!link || link.target !== '_blank' || typeof link.href !== 'string') return;
      if (!prefixes.some((prefix) => link.href.startsWith(prefix))) return;
      event.preventDefault();
      window.__FW_IPC__.invoke('plugin:shell|open', { path: link.href })
        .catch((error) => console.error('Failed to open link:', error));
    });
  };
  if (document.body) attach();
  else document.addEventListener('DOMContentLoaded', attach, { once: true });
})();
)js";

// The unsigned parameter matters: as a negative char, a UTF-8 byte such as 0xC3 would compare
// below 0x20 and be refused.
bool is_blank_or_control(unsigned char c) { return c <= 0x20 || c == 0x7f; }

}  // namespace

// Something must follow the prefix, and case counts: "tel:1" passes, while "tel:", "TEL:1" and
// "tel:1 2" do not.
bool is_shell_openable(std::string_view address) {
    const bool known_prefix = std::any_of(openable_prefixes.begin(), openable_prefixes.end(), [&](auto prefix) {
        return address.size() > prefix.size() && address.substr(0, prefix.size()) == prefix;
    });
    return known_prefix && std::none_of(address.begin(), address.end(), is_blank_or_control);
}

std::string ShellFacility::page_script() const { return std::string(shell_link_script); }

Result<nlohmann::json> ShellFacility::run(platform::Opener& opener, std::string_view command,
                                          const nlohmann::json& args) const {
    if (command != "open") return err(unsupported_text("shell", command));
    auto path = string_arg(args, "plugin:shell|open", "path");
    if (!path) return err(path.error());
    if (auto r = refuse_argument(args, "with", "addresses open with their default handler"); !r) return err(r.error());
    // is_shell_openable would refuse a NUL too, as a control character; testing it first gives the
    // more exact error.
    if (auto nul = refuse_nul(*path, "address"); !nul) return err(nul.error());
    if (!is_shell_openable(*path)) {
        return err("Scope not allowed: only http, https, mailto and tel addresses can be opened, not \"" + *path +
                   "\"");
    }
    if (auto r = opener.open_url(*path); !r) return err(r.error());
    return nlohmann::json(nullptr);
}

void ShellFacility::invoke(Invocation& call) {
    answer(call, run(*call.app().services().opener, call.facility_command(), arguments(call)));
}

std::unique_ptr<Facility> make_shell() { return std::make_unique<ShellFacility>(); }

}  // namespace fw::facilities
