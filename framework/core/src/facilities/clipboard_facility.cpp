/*
 * Answers the page's commands for writing and reading clipboard text. invoke() fetches the
 * clipboard from the app's services, while run() works on whichever clipboard it is handed and
 * returns the outcome, which invoke() then sends back.
 */
#include "fw/facilities/clipboard.hpp"

#include "command_args.hpp"
#include "fw/services.hpp"

namespace fw::facilities {

Result<nlohmann::json> ClipboardFacility::run(platform::Clipboard& clipboard, std::string_view command,
                                              const nlohmann::json& args) const {
    if (command == "write_text") {
        auto text = string_arg(args, facility_command(name(), command), "text");
        if (!text) return err(text.error());
        if (auto r = clipboard.write_text(*text); !r) return err(r.error());
        // A successful write has nothing to report, so the page receives null.
        return nlohmann::json(nullptr);
    }
    if (command == "read_text") {
        auto text = clipboard.read_text();
        if (!text) return err(text.error());
        return nlohmann::json(std::move(text).value());
    }
    return err(unsupported_text(name(), command));
}

void ClipboardFacility::invoke(Invocation& call) {
    answer(call, run(*call.app().services().clipboard, call.facility_command(), arguments(call)));
}

std::unique_ptr<Facility> make_clipboard() { return std::make_unique<ClipboardFacility>(); }

}  // namespace fw::facilities
