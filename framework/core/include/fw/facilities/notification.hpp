#pragma once
// The notification facility: desktop notifications and their permission state, and a
// page script that gives the page the web's standard notification interface over them.
// Permission is granted on request (or from the start) and the state lasts for the process.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/facility.hpp"
#include "fw/services.hpp"

namespace fw::facilities {

struct NotificationOptions {
    // A desktop program notifies its own user: the host grants permission from the start.
    bool granted_at_start = false;
};

class NotificationFacility : public Facility {
public:
    explicit NotificationFacility(NotificationOptions options = {}) : granted_(options.granted_at_start) {}

    std::string_view name() const override { return "notification"; }
    std::string page_script() const override;
    void invoke(Invocation& call) override;

    // "is_permission_granted", "request_permission", "permission_state", "check_permissions" and
    // "notify" {options: {title, body?}}, which shows it when permission is granted and waits for the
    // notification service (the channel's calls wait on a worker); the others are not supported.
    Result<nlohmann::json> run(platform::Notifier& notifier, std::string_view command, const nlohmann::json& args);

    bool permission_granted() const { return granted_; }

private:
    struct Notice {
        std::string title;
        std::string body;
    };
    Result<Notice> read_notice(const nlohmann::json& args) const;

    std::atomic<bool> granted_;
};

std::unique_ptr<Facility> make_notification(NotificationOptions options = {});

}  // namespace fw::facilities
