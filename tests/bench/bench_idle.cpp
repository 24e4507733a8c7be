// Memory of the program while it idles hidden in the tray, beside its memory 30 seconds after start.
//
// The program starts over an empty data folder and is left alone for 30 seconds; its memory is read
// (PSS, private memory (USS) and the private dirty part of it, of all its processes). Then its window
// is closed, which hides it to the tray, and after the idle time (by default 60 seconds; the first
// argument gives another, 600 for ten minutes) its memory is read again.
//
// Run as: dbus-run-session -- xvfb-run -a bench_idle [idle seconds]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "harness.hpp"
#include "process_tree.hpp"

namespace {

using namespace std::chrono_literals;

double mib(std::size_t kib) { return double(kib) / 1024; }

}  // namespace

int main(int argc, char** argv) {
    const int idle_seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (idle_seconds < 1) {
        std::fprintf(stderr, "usage: bench_idle [idle seconds]\n");
        return 2;
    }
    std::printf("%-36s%14s%14s%10s  %s\n", "idle in the tray", "30 s shown", "then hidden", "ratio", "goal");
    std::fflush(stdout);  // before the host is forked, which would print it again
    bench::TreeMemory shown, hidden;
    try {
        const auto start = std::chrono::steady_clock::now();
        e2e::Host host;
        host.wait_for_page();
        std::this_thread::sleep_until(start + 30s);
        shown = bench::tree_memory(host.pid());
        host.close_window();
        if (host.window_state().value("visible", true)) throw std::runtime_error("the window did not hide");
        std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
        hidden = bench::tree_memory(host.pid());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_idle: %s\n", error.what());
        return 1;
    }
    auto row = [](const char* what, double before, double after, const char* goal) {
        std::printf("%-36s%14.1f%14.1f%9.2fx  %s\n", what, before, after, after / before, goal);
    };
    const std::string hidden_for = "(hidden " + std::to_string(idle_seconds) + " s)";
    std::printf("%s\n", hidden_for.c_str());
    row("PSS, all processes (MiB)", mib(shown.pss_kib), mib(hidden.pss_kib), "<= 1.00x");
    row("USS, all processes (MiB)", mib(shown.uss_kib), mib(hidden.uss_kib), "<= 1.00x");
    row("private dirty, all processes (MiB)", mib(shown.dirty_kib), mib(hidden.dirty_kib), "<= 1.00x");
    const auto web_before = shown.find("WebKitWebProces"), web_after = hidden.find("WebKitWebProces");
    row("PSS, web process (MiB)", mib(web_before.pss_kib), mib(web_after.pss_kib), "");
    row("USS, web process (MiB)", mib(web_before.uss_kib), mib(web_after.uss_kib), "");
    row("private dirty, web process (MiB)", mib(web_before.dirty_kib), mib(web_after.dirty_kib), "");
    row("USS, main process (MiB)", mib(shown.processes.at(0).uss_kib), mib(hidden.processes.at(0).uss_kib), "");
    return 0;
}
