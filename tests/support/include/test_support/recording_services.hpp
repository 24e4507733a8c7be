#pragma once
// Recording doubles of the operating-system services.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fw/services.hpp"

namespace test_support {

// The calls made to the doubles that share it, one line each: "url ADDRESS", "path PATH",
// "reveal PATH", "terminal FOLDER". Safe to use from the threads the application calls on.
class CallLog {
public:
    // Gives the error a call fails with, or nullopt for success.
    using Answer = std::function<std::optional<std::string>(const std::string& call)>;

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    // Later calls fail with `error`.
    void fail_with(std::string error) {
        answer_with([error = std::move(error)](const std::string&) { return error; });
    }
    void answer_with(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

    fw::Result<void> record(std::string call) {
        std::lock_guard lock(mutex_);
        std::optional<std::string> failure = answer_ ? answer_(call) : std::nullopt;
        calls_.push_back(std::move(call));
        if (failure) return fw::err(*failure);
        return {};
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    Answer answer_;
};

class RecordingOpener final : public fw::platform::Opener {
public:
    explicit RecordingOpener(std::shared_ptr<CallLog> log = std::make_shared<CallLog>()) : log_(std::move(log)) {}
    fw::Result<void> open_url(const std::string& url) override { return log_->record("url " + url); }
    fw::Result<void> open_path(const std::string& path) override { return log_->record("path " + path); }
    fw::Result<void> reveal_item(const std::string& path) override { return log_->record("reveal " + path); }

    std::vector<std::string> calls() const { return log_->calls(); }

private:
    std::shared_ptr<CallLog> log_;
};

class RecordingTerminal final : public fw::platform::Terminal {
public:
    explicit RecordingTerminal(std::shared_ptr<CallLog> log = std::make_shared<CallLog>()) : log_(std::move(log)) {}
    fw::Result<void> open_at(const std::filesystem::path& working_dir) override {
        return log_->record("terminal " + working_dir.string());
    }

    std::vector<std::string> calls() const { return log_->calls(); }

private:
    std::shared_ptr<CallLog> log_;
};

// An opener and a terminal recording into `log`, the other services left to the backend.
inline fw::platform::Services recording_services(const std::shared_ptr<CallLog>& log) {
    fw::platform::Services services;
    services.opener = std::make_shared<RecordingOpener>(log);
    services.terminal = std::make_shared<RecordingTerminal>(log);
    return services;
}

}  // namespace test_support
