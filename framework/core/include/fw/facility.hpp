#pragma once
// A facility: a named set of page commands with its own settings and page script.

#include <string>
#include <string_view>

#include "fw/app.hpp"
#include "fw/command.hpp"

namespace fw {

class Facility {
public:
    virtual ~Facility() = default;

    // The registered name, also the key of its permission manifest: "store", "fs".
    virtual std::string_view name() const = 0;

    // Script added to every page at document start; empty for none.
    virtual std::string page_script() const { return {}; }

    // Once, on the main thread, before any window is created.
    virtual Result<void> setup(const AppHandle&) { return {}; }

    // A window has been created (before its page loads).
    virtual void window_created(const AppHandle&, const Window&) {}

    // Every run event, before the host's callback sees it.
    virtual void run_event(const AppHandle&, RunEvent&) {}

    // An admitted "plugin:NAME|COMMAND" call; answer it through the invocation, now or later.
    virtual void invoke(Invocation& call) = 0;
};

}  // namespace fw
