#pragma once
// Drives the test host: the real application and page in WebKitGTK, with a fresh data folder,
// recording doubles for the operating-system services and a control socket.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

using namespace std::chrono_literals;

struct HostOptions {
    // Files placed in the data folder before start, by name ("links.json").
    std::map<std::string, std::string> files;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    bool real_notifier = false;
    // Reuse the data folder of an earlier host (a second start). Hosts on one data folder are
    // one user's session: they share the instance name.
    std::optional<std::filesystem::path> data_home;
    // False for a start that is expected to end by itself (a second instance): no control socket.
    bool control = true;

    static HostOptions with_files(std::map<std::string, std::string> files) {
        HostOptions options;
        options.files = std::move(files);
        return options;
    }
};

class Host {
public:
    explicit Host(HostOptions options = {});
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host();

    // Runs `body` as an async function in the page of window `main`; its return value comes back as JSON.
    // Throws std::runtime_error with the page's error when the script fails.
    nlohmann::json eval(const std::string& body);
    // Evaluates `condition` (an expression) until it is truthy; false when `timeout` passes first.
    bool wait_until(const std::string& condition, std::chrono::milliseconds timeout = 10s);
    // Waits until the page has started (the search field is there).
    void wait_for_page();

    nlohmann::json request(const nlohmann::json& message);
    nlohmann::json window_state();  // title, visible, active, x, y, width, height, mapped
    void close_window();
    // Resizes window `main` and waits until the page has taken the new width.
    void resize(int width, int height = 840);
    void queue_dialog_answers(const std::vector<std::optional<std::string>>& answers);

    std::vector<nlohmann::json> records() const;
    std::vector<nlohmann::json> records_of(const std::string& service) const;
    // Waits until the record file holds at least `count` entries of `service`.
    bool wait_for_records(const std::string& service, std::size_t count, std::chrono::milliseconds timeout = 10s) const;

    std::filesystem::path data_home() const { return root_ / "data"; }
    std::filesystem::path data_dir() const { return data_home() / "com.tovrandel.app"; }
    std::optional<std::string> read_data_file(const std::string& name) const;
    std::string standard_output() const;
    std::string standard_error() const;

    pid_t pid() const { return pid_; }
    // The exit code, or nullopt when the process is still running after `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = 10s);

private:
    void connect();

    std::filesystem::path root_;
    bool own_root_ = true;
    pid_t pid_ = -1;
    int socket_ = -1;
    std::optional<int> exit_code_;
};

std::filesystem::path make_temp_dir(const std::string& prefix);

}  // namespace e2e
