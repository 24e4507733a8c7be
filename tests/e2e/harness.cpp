/*
 * Starts the test host as a child process with a temporary folder of its own and lets a test steer
 * and observe it. Commands go over a UNIX socket, strictly one request and then its answer, and
 * the page scripts, window calls and dialog answers all pass through that one exchange. What the
 * host did is read from files in the folder: its records, its stored data and its redirected
 * output. The constructor prepares folder and environment before it forks, and the destructor ends
 * the process before it deletes the folder. Waiting is done by polling against a deadline.
 */
#include "harness.hpp"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef TOVRANDEL_TEST_HOST
#error "TOVRANDEL_TEST_HOST must name the test host program"
#endif

namespace e2e {
namespace {

// A file that does not exist reads as empty text, so records() gives an empty list before the host
// has recorded anything.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

std::filesystem::path make_temp_dir(const std::string& prefix) {
    // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
    // writable string that already holds the full pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

Host::Host(HostOptions options) {
    root_ = make_temp_dir("tovrandel-e2e");
    if (options.data_home) {
        // With a link, both hosts work on the same files, yet removing this root deletes only the
        // link and leaves the earlier host's data. That earlier folder must still exist when this
        // host starts.
        std::filesystem::create_directory_symlink(*options.data_home, root_ / "data");
    }
    for (const auto& [name, text] : options.files) write_file(data_dir() / name, text);
    // Needed when no files were given, since canonical() below throws for a path that does not
    // exist.
    std::filesystem::create_directories(data_home());

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    options.environment["XDG_DATA_HOME"] = data_home().string();
    // Resolving the link gives hosts on one data folder the same path, hence the same hash and
    // instance name. try_emplace lets a name set by the caller win, while the data, record and
    // socket paths are always set here.
    const auto folder = std::filesystem::canonical(data_home()).string();
    options.environment.try_emplace("TOVRANDEL_E2E_INSTANCE",
                                    "com.tovrandel.app.e2e.h" + std::to_string(std::hash<std::string>{}(folder)));
    options.environment["TOVRANDEL_E2E_RECORD"] = (root_ / "record.jsonl").string();
    options.environment["TOVRANDEL_E2E_SOCKET"] = (root_ / "control.sock").string();
    if (options.real_notifier) options.environment["TOVRANDEL_E2E_REAL_NOTIFIER"] = "1";
    for (const auto& [name, value] : options.environment) {
        // An inherited entry is dropped first so that each name set here occurs once. The "="
        // keeps longer names apart: HOME removes "HOME=/x" but not "HOMEPAGE=y".
        std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name + "="); });
        environment.push_back(name + "=" + value);
    }

    std::vector<std::string> arguments{TOVRANDEL_TEST_HOST};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    // These arrays point into the strings of `arguments` and `environment`, so neither vector may
    // change before execve. Each ends with a null pointer, as execve requires.
    std::vector<char*> argv, envp;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string out = (root_ / "stdout.txt").string(), err = (root_ / "stderr.txt").string();
    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The child leaves with _exit so that it does not run the test program's exit handlers.
        // wait_exit reports 127 when redirecting or starting the program failed.
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (options.control) connect();
}

Host::~Host() {
    if (socket_ >= 0) close(socket_);
    // A known exit code means the process has been reaped and its pid may belong to another one,
    // so no signal is sent. Otherwise it gets three seconds to end on SIGTERM before SIGKILL.
    if (!exit_code_ && pid_ > 0) {
        kill(pid_, SIGTERM);
        if (!wait_exit(3s)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void Host::connect() {
    auto path = (root_ / "control.sock").string();
    // Connecting fails until the host listens, so it is tried up to 300 times, 50 ms apart, about
    // 15 seconds. Checking for an exit first reports a host that died at start at once, with its
    // error output.
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (wait_exit(0ms)) throw std::runtime_error("test host ended at start: " + standard_error());
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            socket_ = fd;
            return;
        }
        close(fd);
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("test host did not open its control socket");
}

// dump() escapes line breaks inside strings, so a message stays on one line. The call blocks until
// the answer's newline or the end of the stream; a host that has gone leaves an empty reply, which
// fails to parse and throws with its error output.
nlohmann::json Host::request(const nlohmann::json& message) {
    std::string line = message.dump() + "\n";
    if (write(socket_, line.data(), line.size()) != ssize_t(line.size()))
        throw std::runtime_error("control write failed");
    std::string reply;
    char c;
    while (read(socket_, &c, 1) == 1 && c != '\n') reply.push_back(c);
    auto answer = nlohmann::json::parse(reply, nullptr, false);
    if (answer.is_discarded()) throw std::runtime_error("test host gave no answer: " + standard_error());
    return answer;
}

nlohmann::json Host::eval(const std::string& body) {
    auto answer = request({{"op", "eval"}, {"script", body}});
    if (!answer.value("ok", false)) throw std::runtime_error("script failed: " + answer.value("error", std::string()));
    return answer["value"];
}

// A script that fails counts as not yet true, so a condition may touch an element that is still to
// come. The condition is tried at least once, even with a zero timeout.
bool Host::wait_until(const std::string& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        auto answer = request({{"op", "eval"}, {"script", "return !!(" + condition + ");"}});
        if (answer.value("ok", false) && answer["value"] == true) return true;
        std::this_thread::sleep_for(25ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Throws instead of returning false, so a test stops here with the host's error output. The
// constructor does not call it.
void Host::wait_for_page() {
    if (!wait_until("document.readyState === 'complete' && document.querySelector('body > div') !== null", 20s))
        throw std::runtime_error("the page did not start: " + standard_error());
}

nlohmann::json Host::window_state() {
    auto answer = request({{"op", "window"}});
    if (!answer.value("ok", false)) throw std::runtime_error(answer.value("error", std::string("no window")));
    return answer["value"];
}

void Host::close_window() { request({{"op", "close"}}); }

void Host::resize(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // A window that already has this size would send no resize event, and the wait below would run
    // into its timeout.
    if (eval("return innerWidth + 'x' + innerHeight;") == size) return;
    // Clearing the stored size before the request keeps an earlier resize from satisfying the
    // wait. The flag adds the listener once per page, however often resize is called.
    eval(
        "window.__e2eSize = '';"
        "if (!window.__e2eSizeWatch) addEventListener('resize', () => (window.__e2eSize = innerWidth + 'x' + "
        "innerHeight));"
        "window.__e2eSizeWatch = true; return null;");
    request({{"op", "resize"}, {"width", width}, {"height", height}});
    // The page hears of the size with the resize event, and has redrawn by the frame after it.
    if (!wait_until("window.__e2eSize === '" + size + "'") ||
        !wait_until("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))"))
        throw std::runtime_error("the page did not take the window size " + size);
}

void Host::queue_dialog_answers(const std::vector<std::optional<std::string>>& answers) {
    nlohmann::json list = nlohmann::json::array();
    // An empty optional is sent as JSON null, and the order of the answers is kept.
    for (const auto& answer : answers) list.push_back(answer ? nlohmann::json(*answer) : nlohmann::json());
    request({{"op", "dialog"}, {"answers", list}});
}

std::vector<nlohmann::json> Host::records() const {
    std::vector<nlohmann::json> out;
    std::istringstream lines(read_file(root_ / "record.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        auto entry = nlohmann::json::parse(line, nullptr, false);
        // The host may be writing while this reads. A line that is only half there does not parse
        // and is skipped; the next call reads the whole file again and finds it complete.
        if (!entry.is_discarded()) out.push_back(entry);
    }
    return out;
}

std::vector<nlohmann::json> Host::records_of(const std::string& service) const {
    auto all = records();
    std::erase_if(all, [&](const nlohmann::json& entry) { return entry.value("service", "") != service; });
    return all;
}

bool Host::wait_for_records(const std::string& service, std::size_t count, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Counting comes before the deadline check, so entries already there are found even with a
    // zero timeout.
    while (records_of(service).size() < count) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

std::optional<std::string> Host::read_data_file(const std::string& name) const {
    auto path = data_dir() / name;
    // Keeps a file that was never written apart from an empty one, which tests use to show that
    // nothing was stored.
    if (!std::filesystem::exists(path)) return std::nullopt;
    return read_file(path);
}

std::string Host::standard_output() const { return read_file(root_ / "stdout.txt"); }
std::string Host::standard_error() const { return read_file(root_ / "stderr.txt"); }

std::optional<int> Host::wait_exit(std::chrono::milliseconds timeout) {
    // A process can be reaped only once, so the code is remembered and later calls return it
    // without waitpid.
    if (exit_code_) return exit_code_;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Death by a signal is reported the way shells do: SIGTERM, 15, gives 143.
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exit_code_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace e2e
