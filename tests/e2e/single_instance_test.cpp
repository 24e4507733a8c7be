// One instance per session: a second start shows the running window and ends with 0, and
// never writes the list; a hung first instance makes the second fail instead of running too.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "harness.hpp"
#include "page_driver.hpp"
#include "sni_peer.hpp"

#ifndef TOVRANDEL_PROGRAM
#error "TOVRANDEL_PROGRAM must name the program"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::json;

// Polls every 50 ms, because the change happens in another process. The state is read before the
// deadline is checked, so a window already in the wanted state returns true at once, and false
// means about 10 s went by without it.
bool wait_for_visible(e2e::Host& host, bool visible) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (host.window_state()["visible"] != visible) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Options for a start that is expected to leave. It shares the first host's data folder, so a
// stray write would land in the very list the test compares. Such a start ends while claiming the
// instance, before the control socket is served, so none is asked for.
e2e::HostOptions second_start_of(const e2e::Host& first) {
    e2e::HostOptions options;
    options.data_home = first.data_home();
    options.control = false;
    return options;
}

TEST(SingleInstance, ASecondStartShowsTheHiddenWindowAndEndsWithZero) {
    e2e::Host first(e2e::with_links(json::array({e2e::link_record("a", "A", "/tmp/a")})));
    e2e::wait_for_toolbar(first);
    // Closing only hides the window here: the host still answers window_state afterwards, which
    // the next line relies on.
    first.close_window();
    ASSERT_TRUE(wait_for_visible(first, false));
    // Taken after the window is hidden, so a later difference can only come from the second start
    // or from showing the window again.
    const auto stored = first.read_data_file("links.json");

    e2e::Host second(second_start_of(first));
    // wait_exit gives no value on a timeout, and an empty optional never equals 0, so a second
    // start that keeps running fails here too.
    EXPECT_EQ(second.wait_exit(20s), 0) << second.standard_error();
    EXPECT_TRUE(wait_for_visible(first, true));
    EXPECT_EQ(first.read_data_file("links.json"), stored);
    // Finding the search field shows that the window came back with its live page and not just an
    // empty frame.
    EXPECT_TRUE(first.eval("return document.getElementById('search') !== null;"));
}

TEST(SingleInstance, AStartWhileTheFirstQuitsWaitsForItAndRuns) {
    e2e::Host first;
    e2e::wait_for_toolbar(first);
    // Quits through the tray menu as a user would. The second host is then started without
    // waiting, so it meets the first one while that is still ending.
    ASSERT_TRUE(tray_test::SniPeer(tray_test::item_bus_name(first.pid())).click("終了"));
    e2e::HostOptions options;
    options.data_home = first.data_home();
    e2e::Host second(options);  // its control socket opens only once it runs as the instance
    EXPECT_EQ(first.wait_exit(10s), 0);
    e2e::wait_for_toolbar(second);
    // A timeout of 0 ms asks once without waiting; no value means the process is still running.
    EXPECT_FALSE(second.wait_exit(0ms).has_value());
}

TEST(SingleInstance, AHungFirstInstanceMakesTheSecondFailRatherThanRunBeside) {
    e2e::Host first;
    first.wait_for_page();
    // A stopped process keeps its bus connection, and with it the name, but answers nothing. That
    // is what a hung instance looks like to the second start.
    ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
    e2e::Host second(second_start_of(first));
    // The result is kept until the first process has been continued, because a stopped process
    // does not act on a signal such as SIGTERM before that.
    const auto code = second.wait_exit(30s);
    ::kill(first.pid(), SIGCONT);
    EXPECT_EQ(code, 101);
    EXPECT_NE(second.standard_error().find("does not answer"), std::string::npos) << second.standard_error();
}

TEST(SingleInstance, WithoutASessionBusTheProgramStillRuns) {
    e2e::HostOptions options;
    // Nothing listens at this path, so connecting to the bus fails and there is no name to claim.
    // The program must then run and not refuse to start.
    options.environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/bus";
    e2e::Host host(options);
    e2e::wait_for_toolbar(host);
    EXPECT_FALSE(host.wait_exit(0ms).has_value());
}

// The real program twice under the real name, on a session bus of the test's own.
class PrivateBus {
public:
    // Because of --fork the started command ends once the daemon is up, so pclose returns while
    // the bus lives on. The two lines are read in the order address, then process id. When the
    // daemon does not start, address_ stays empty and pid_ stays -1, which the test and the
    // destructor look at.
    PrivateBus() {
        FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!daemon) return;
        char line[512];
        // fgets keeps the line break, which must not become part of the address.
        if (std::fgets(line, sizeof line, daemon)) address_ = std::string(line).substr(0, std::string(line).find('\n'));
        if (std::fgets(line, sizeof line, daemon)) pid_ = std::atoi(line);
        ::pclose(daemon);
    }
    ~PrivateBus() {
        // The check matters because kill with -1 would signal every process the user is allowed to
        // signal.
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    const std::string& address() const { return address_; }

    // Asks the bus itself over a connection of its own, opened anew for each call. A failed
    // connection or call counts as "no owner", so a caller that polls simply tries again.
    bool name_has_owner(const std::string& name) const {
        // The message-bus flag makes GIO introduce itself to the daemon with Hello; a bus does not
        // serve calls from a connection that has not done so.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!bus) return false;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        g_object_unref(bus);
        return owned;
    }

private:
    std::string address_;
    pid_t pid_ = -1;
};

// Sets the bus and the data folder in the child only, so the test process keeps its own
// environment. The caller has to reap the returned process with wait_exit or waitpid.
pid_t start_program(const std::string& bus, const std::filesystem::path& data_home) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        // Exit code 127 stands for a failed redirection or a failed exec, so neither can pass for
        // the 0 of a second start that left properly.
        if (!std::freopen("/dev/null", "w", stdout)) ::_exit(127);
        ::execl(TOVRANDEL_PROGRAM, TOVRANDEL_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Gives the exit code, or 128 plus the signal number when a signal ended the process: SIGTERM, 15,
// gives 143. The process is asked before the clock, so a timeout of 0 ms still makes one check.
// Once a value has come back the process is reaped and must not be waited for again.
std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

TEST(SingleInstance, TheRealProgramRunsOncePerSessionBus) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    const auto data_home = e2e::make_temp_dir("tovrandel-instance");
    const pid_t first = start_program(bus.address(), data_home);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The second start may only come once the first owns the name; otherwise the two would race
    // for it and either could be the one that leaves.
    while (!bus.name_has_owner("com.tovrandel.app") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(bus.name_has_owner("com.tovrandel.app"));

    const pid_t second = start_program(bus.address(), data_home);
    EXPECT_EQ(wait_exit(second, 20s), 0);
    EXPECT_FALSE(wait_exit(first, 0ms).has_value()) << "the first instance goes on";

    ::kill(first, SIGTERM);
    // The process has to be gone before the folder is removed, or it could still write there.
    // SIGKILL follows when SIGTERM has had no effect for 5 s.
    if (!wait_exit(first, 5s)) {
        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(data_home, ignored);
}

}  // namespace
