#pragma once
// The framework's core facilities: application information, events, windows, resources,
// and the core names whose commands this platform does not offer (path, image, menu,
// tray, webview). The runtime registers all of them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fw/facility.hpp"

namespace fw::facilities {

// Page event listeners. The page registers a handler function with its event script and
// gives its number to "listen"; an emit runs that function in the listener's window
// with {event, id, payload}.
class EventFacility : public Facility {
public:
    std::string_view name() const override { return "event"; }
    std::string page_script() const override;
    void run_event(const AppHandle& app, RunEvent& event) override;
    void invoke(Invocation& call) override;

    // Delivers to every listener of `event`; main thread only.
    void emit(const AppHandle& app, std::string_view event, const nlohmann::json& payload) const;

private:
    struct Listener {
        std::string event;
        std::string window_label;
        std::uint32_t handler = 0;
    };

    Result<nlohmann::json> listen(const nlohmann::json& args, const std::string& window_label);
    Result<nlohmann::json> unlisten(const nlohmann::json& args);

    std::uint32_t last_id_ = 0;
    std::map<std::uint32_t, Listener> listeners_;  // by event id
};

// "app", "event", "window", "resources", "path", "image", "menu", "tray", "webview".
std::vector<std::unique_ptr<Facility>> make_core();

}  // namespace fw::facilities
