/*
 * Replaces the desktop services with doubles that write down what was asked, as JSON lines in one
 * file, and answer from prepared values. The opener and terminal share one path that can also
 * report a failure, while the dialogs take their results from a queue. The record path, failure
 * marker and answer queue are shared by all doubles in the process, so `recording_services` has to
 * run before any of them is used. Reading the clipboard leaves no entry.
 */
#include "recording_services.hpp"

#include <deque>
#include <fstream>
#include <mutex>

#include "fw/services.hpp"

namespace e2e {
namespace {

// Held while an entry is appended and while the answer queue is touched. It is not recursive, so
// `record` and `next_answer` must be called one after the other, never with the lock already held.
std::mutex record_mutex;
std::filesystem::path record_path;
std::string failure_marker;
std::deque<std::optional<std::string>> dialog_answers;

// The entry is written before the failure is decided, so a failed call is on record too. With the
// marker "gone", opening "/tmp/gone.txt" is recorded and then returns the error. The check for an
// empty marker is needed because an empty string is found in every argument, which would make all
// calls fail.
fw::Result<void> recorded_call(const std::string& service, const std::string& op, const std::string& argument) {
    record({{"service", service}, {"op", op}, {"arg", argument}});
    if (!failure_marker.empty() && argument.find(failure_marker) != std::string::npos)
        return fw::err("No such file or directory (os error 2)");
    return {};
}

class RecordingOpener final : public fw::platform::Opener {
public:
    fw::Result<void> open_url(const std::string& url) override { return recorded_call("opener", "open_url", url); }
    fw::Result<void> open_path(const std::string& path) override { return recorded_call("opener", "open_path", path); }
    fw::Result<void> reveal_item(const std::string& path) override {
        return recorded_call("opener", "reveal_item", path);
    }
};

class RecordingTerminal final : public fw::platform::Terminal {
public:
    fw::Result<void> open_at(const std::filesystem::path& dir) override {
        return recorded_call("terminal", "open_at", dir.string());
    }
};

class RecordingNotifier final : public fw::platform::Notifier {
public:
    fw::Result<void> notify(const std::string& title, const std::string& body) override {
        // Title and body are kept as separate members, and the failure marker is not consulted: a
        // notification succeeds whatever its text.
        record({{"service", "notifier"}, {"op", "notify"}, {"title", title}, {"body", body}});
        return {};
    }
};

nlohmann::json describe(const fw::platform::FileDialogOptions& options) {
    // Starting from an explicit array keeps a dialog without filters at [] rather than null.
    nlohmann::json filters = nlohmann::json::array();
    for (const auto& filter : options.filters)
        filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
    return {{"title", options.title},
            {"filters", filters},
            {"defaultPath", options.default_path ? nlohmann::json(*options.default_path) : nlohmann::json()},
            {"multiple", options.multiple},
            {"directory", options.directory}};
}

// An empty queue and a queued null both come out as nullopt, so a dialog nobody prepared for
// behaves as cancelled. Each answer serves one dialog.
std::optional<std::string> next_answer() {
    std::lock_guard lock(record_mutex);
    if (dialog_answers.empty()) return std::nullopt;
    auto answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
}

class ScriptedDialogs final : public fw::platform::FileDialogs {
public:
    void open(fw::platform::NativeWindow, const fw::platform::FileDialogOptions& options,
              std::function<void(std::optional<std::vector<std::string>>)> done) override {
        // The entry is written before `done` runs, so it is already in the file when the caller
        // reacts. `done` is called before this method returns, and it gets at most one path, even
        // when the options allow several.
        record({{"service", "dialog"}, {"op", "open"}, {"options", describe(options)}});
        auto answer = next_answer();
        done(answer ? std::optional(std::vector<std::string>{*answer}) : std::nullopt);
    }
    void save(fw::platform::NativeWindow, const fw::platform::FileDialogOptions& options,
              std::function<void(std::optional<std::string>)> done) override {
        record({{"service", "dialog"}, {"op", "save"}, {"options", describe(options)}});
        done(next_answer());
    }
};

class RecordingClipboard final : public fw::platform::Clipboard {
public:
    fw::Result<void> write_text(const std::string& text) override {
        record({{"service", "clipboard"}, {"op", "write_text"}, {"arg", text}});
        text_ = text;
        return {};
    }
    fw::Result<std::string> read_text() override { return text_; }

private:
    // Empty until the first write; afterwards the last text written.
    std::string text_;
};

}  // namespace

void record(const nlohmann::json& entry) {
    std::lock_guard lock(record_mutex);
    // Opened afresh for each entry and closed before the lock is released, since locals are
    // destroyed in reverse order. Each line is thus complete on disk before the next begins. Line
    // breaks inside strings are escaped by `dump`, which keeps an entry on one line.
    std::ofstream out(record_path, std::ios::app);
    out << entry.dump() << '\n';
}

void queue_dialog_answers(const std::vector<std::optional<std::string>>& answers) {
    std::lock_guard lock(record_mutex);
    // Replaces the queue, so answers left from an earlier call are dropped.
    dialog_answers.assign(answers.begin(), answers.end());
}

fw::platform::Services recording_services(const std::filesystem::path& record_file, std::string fail_marker,
                                          bool keep_real_notifier) {
    record_path = record_file;
    failure_marker = std::move(fail_marker);
    fw::platform::Services services;
    services.opener = std::make_shared<RecordingOpener>();
    services.terminal = std::make_shared<RecordingTerminal>();
    // Leaving the member unset is what keeps the real notifier in place.
    if (!keep_real_notifier) services.notifier = std::make_shared<RecordingNotifier>();
    services.file_dialogs = std::make_shared<ScriptedDialogs>();
    services.clipboard = std::make_shared<RecordingClipboard>();
    return services;
}

}  // namespace e2e
