// Start-up time and memory of the program beside a bare web view, median of several runs.
//
// First paint: from just before the process is forked to the start of the frame in which its page
// first paints, on the wall clock that all processes share. For the program that is the page's first
// contentful paint (performance.timeOrigin + the entry's startTime), with the real page over an empty
// data folder; the bare page has no content and stamps its first animation frame after its DOM content
// is loaded.
// Memory: proportional set size of the process and all its descendants (the web view's helper
// processes), read a while after the first paint, once start-up work has settled.
//
// Run as: dbus-run-session -- xvfb-run -a bench_startup [runs]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness.hpp"
#include "process_tree.hpp"

#ifndef BARE_WEB_VIEW
#error "BARE_WEB_VIEW must name the bare web view program"
#endif

namespace {

using namespace std::chrono_literals;

constexpr auto kSettle = 2s;

struct Sample {
    double first_paint_ms = 0;
    bench::TreeMemory memory;
};

double wall_clock_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Sample measure_program() {
    const double start = wall_clock_ms();
    e2e::Host host;
    const std::string paint = "performance.getEntriesByName('first-contentful-paint')[0]";
    if (!host.wait_until(paint, 20s)) throw std::runtime_error("the page never painted: " + host.standard_error());
    Sample sample;
    sample.first_paint_ms = host.eval("const p = " + paint + "; return performance.timeOrigin + p.startTime;")
                                .get<double>() -
                            start;
    std::this_thread::sleep_for(kSettle);
    sample.memory = bench::tree_memory(host.pid());
    return sample;
}

// Reads one line from `fd`, waiting at most `timeout`.
std::string read_line(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char c = 0;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0ms || poll(&ready, 1, int(left.count())) != 1) throw std::runtime_error("no answer in time");
        if (read(fd, &c, 1) != 1) throw std::runtime_error("the program ended");
        if (c == '\n') return line;
        line.push_back(c);
    }
}

Sample measure_bare() {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const double start = wall_clock_ms();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        execl(BARE_WEB_VIEW, BARE_WEB_VIEW, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_fds[1]);
    Sample sample;
    try {
        const std::string line = read_line(pipe_fds[0], 20s);
        const std::string prefix = "first-paint ";
        if (!line.starts_with(prefix)) throw std::runtime_error("unexpected output: " + line);
        sample.first_paint_ms = std::stod(line.substr(prefix.size())) - start;
        std::this_thread::sleep_for(kSettle);
        sample.memory = bench::tree_memory(pid);
    } catch (...) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw;
    }
    close(pipe_fds[0]);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return sample;
}

template <class Field>
double median(const std::vector<Sample>& samples, Field field) {
    std::vector<double> values;
    for (const Sample& sample : samples) values.push_back(field(sample));
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void print_row(const char* what, double program, double bare, bool ratio = true) {
    std::printf("%-40s%14.1f%14.1f", what, program, bare);
    if (ratio) std::printf("%9.2fx", program / bare);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_startup [runs]\n");
        return 2;
    }
    std::vector<Sample> program, bare;
    try {
        // Alternating, so that a change in the machine's load falls on both alike.
        for (int run = 0; run < runs; ++run) {
            program.push_back(measure_program());
            bare.push_back(measure_bare());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }

    auto paint = [](const Sample& s) { return s.first_paint_ms; };
    auto mebibytes = [](const Sample& s) { return double(s.memory.pss_kib) / 1024; };
    auto processes = [](const Sample& s) { return double(s.memory.processes); };
    const std::string title = "start-up, median of " + std::to_string(runs) + " runs";
    std::printf("%-40s%14s%14s%10s\n", title.c_str(), "program", "bare web view", "ratio");
    print_row("first paint after fork (ms)", median(program, paint), median(bare, paint));
    print_row("memory, PSS of all processes (MiB)", median(program, mebibytes), median(bare, mebibytes));
    print_row("processes", median(program, processes), median(bare, processes), false);
    return 0;
}
