#pragma once
// Runs the real application runtime, with the data facilities and a one-line page, in a
// child process; a step drives it once the page has loaded and reports a JSON value back.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fw/acl.hpp"
#include "fw/app.hpp"

namespace channel_app {

using Report = std::function<void(nlohmann::json)>;
using Step = std::function<void(const fw::AppHandle&, const Report&)>;

struct Options {
    std::filesystem::path data_home;  // XDG_DATA_HOME of the child
    fw::acl::CommandScope fs_scope;   // the scope of every fs command
};

// The report of the step, or nullopt when the child failed before reporting.
std::optional<nlohmann::json> run(const Options& options, const Step& step);

// Runs the body of an async page function in `window`; `done` gets its value.
void run_in_page(const fw::Window& window, const std::string& body, std::function<void(nlohmann::json)> done);

// Runs `task` on the main thread once the time has passed.
void after_milliseconds(unsigned milliseconds, std::function<void()> task);

// The application data folder the child uses.
std::filesystem::path data_dir(const Options& options);

}  // namespace channel_app
