#pragma once
// The clipboard facility: plain text to and from the system clipboard.

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/facility.hpp"
#include "fw/services.hpp"

namespace fw::facilities {

class ClipboardFacility : public Facility {
public:
    std::string_view name() const override { return "clipboard-manager"; }
    void invoke(Invocation& call) override;

    // "write_text" {text} gives null, "read_text" the text; main thread only.
    Result<nlohmann::json> run(platform::Clipboard& clipboard, std::string_view command,
                               const nlohmann::json& args) const;
};

std::unique_ptr<Facility> make_clipboard();

}  // namespace fw::facilities
