/*
 * Puts the configured global names into a script in place of the default ones, by plain text
 * replacement.
 */
#include "fw/config.hpp"

namespace fw {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    if (from == to) return;
    // The search resumes behind the inserted text, so a new name that contains the old one is not
    // replaced again, which would never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string PageNames::in_script(std::string script) const {
    const PageNames defaults;
    replace_all(script, defaults.command_global, command_global);
    replace_all(script, defaults.events_global, events_global);
    return script;
}

}  // namespace fw
