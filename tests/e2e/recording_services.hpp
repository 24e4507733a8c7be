#pragma once
// Recording doubles of the operating-system services for end-to-end tests. Each call is
// appended as one JSON line to the record file; nothing outside the test is opened or started.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fw/services.hpp"

namespace e2e {

// Every double, for the builder; the real notifier stays when `keep_real_notifier`. Calls whose
// argument contains `fail_marker` fail like a missing file.
fw::platform::Services recording_services(const std::filesystem::path& record_file, std::string fail_marker,
                                          bool keep_real_notifier);

// The answers the next dialogs give, in order; null is a cancel.
void queue_dialog_answers(const std::vector<std::optional<std::string>>& answers);

void record(const nlohmann::json& entry);

}  // namespace e2e
