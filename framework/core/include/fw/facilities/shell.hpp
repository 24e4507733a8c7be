#pragma once
// The shell facility: opens web, mail and telephone addresses with the default
// handler. It never starts a program or runs a command line.

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/facility.hpp"
#include "fw/services.hpp"

namespace fw::facilities {

class ShellFacility : public Facility {
public:
    std::string_view name() const override { return "shell"; }
    std::string page_script() const override;
    void invoke(Invocation& call) override;

    // "open" {path}: null, or why not.
    Result<nlohmann::json> run(platform::Opener& opener, std::string_view command, const nlohmann::json& args) const;
};

// Whether `address` is an http, https, mailto or tel address without white space or control characters.
bool is_shell_openable(std::string_view address);

std::unique_ptr<Facility> make_shell();

}  // namespace fw::facilities
