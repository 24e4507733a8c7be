#pragma once
// Recording doubles of the operating-system services.

#include <mutex>
#include <string>
#include <vector>

#include "fw/services.hpp"

namespace fw::testing {

struct RecordingOpener : platform::Opener {
    std::vector<std::string> calls;  // "url ADDRESS", "path PATH", "reveal PATH"
    Result<void> open_url(const std::string& url) override { return record("url " + url); }
    Result<void> open_path(const std::string& path) override { return record("path " + path); }
    Result<void> reveal_item(const std::string& path) override { return record("reveal " + path); }

private:
    Result<void> record(std::string call) {
        calls.push_back(std::move(call));
        return {};
    }
};

}  // namespace fw::testing
