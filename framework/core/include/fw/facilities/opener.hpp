#pragma once
// The opener facility: opens web addresses and paths with their default handler
// and reveals items in the file manager, each within the call's command scope.

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/facility.hpp"
#include "fw/services.hpp"

namespace fw::facilities {

struct OpenerOptions {
    // Adds a page script that hands new-window clicks on web, mail and
    // telephone links to the default handler.
    bool link_click_script = false;
};

class OpenerFacility : public Facility {
public:
    explicit OpenerFacility(OpenerOptions options) : options_(options) {}

    std::string_view name() const override { return "opener"; }
    std::string page_script() const override;
    void invoke(Invocation& call) override;

    // "open_url" {url}, "open_path" {path}, "reveal_item_in_dir" {paths}: null, or why not.
    Result<nlohmann::json> run(platform::Opener& opener, std::string_view command, const nlohmann::json& args,
                               const acl::CommandScope& scope) const;

private:
    OpenerOptions options_;
};

std::unique_ptr<Facility> make_opener(OpenerOptions options = {});

}  // namespace fw::facilities
