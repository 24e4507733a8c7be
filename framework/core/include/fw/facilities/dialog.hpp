#pragma once
// The dialog facility: the system's open and save file dialogs.

#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/facility.hpp"
#include "fw/services.hpp"

namespace fw::facilities {

// The dialog settings of an "open" or "save" call's `options`
// ({title?, filters?: [{name, extensions}], defaultPath?, multiple?, directory?}); `command` is
// the call's name, for the errors.
Result<platform::FileDialogOptions> read_dialog_options(const nlohmann::json& args, std::string_view command);

class DialogFacility : public Facility {
public:
    std::string_view name() const override { return "dialog"; }
    void invoke(Invocation& call) override;

    // Shows the dialog over `parent`; `done` gets the picked path (a list of them for
    // `multiple`), null on cancel, or an error. Main thread only.
    void run(platform::FileDialogs& dialogs, std::string_view command, const nlohmann::json& args,
             platform::NativeWindow parent, std::function<void(Result<nlohmann::json>)> done) const;
};

std::unique_ptr<Facility> make_dialog();

}  // namespace fw::facilities
