// Start-up time and memory of the program beside a bare web view, medians of several runs.
//
// Both sides are timed from just before the process is forked to the moment their content reaches
// the screen: an X damage watcher reads the screen at every change and takes the first frame that
// shows what the screen settles on (the program's first screen over an empty data folder; the bare
// window's page, empty or with the program's first-screen texts). The runs alternate between the
// sides, after one unmeasured start of each; the shader cache is a folder of the benchmark's own, and
// one start of each side has an empty one (a cold cache).
// For the program the page's own load start and first contentful paint are given too, on the same clock.
// Memory: proportional set size (PSS), private memory (USS) and its private dirty part, of the process
// and its descendants (the web view's helper processes), read once the screen has settled.
//
// Run as: dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" bench_startup [runs]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.hpp"
#include "process_tree.hpp"
#include "screen_watch.hpp"

#ifndef BARE_WEB_VIEW
#error "BARE_WEB_VIEW must name the bare web view program"
#endif

namespace {

struct Sample {
    bench::ScreenTimes screen;
    double page_start_ms = 0;   // the page's load start, where it tells
    double first_paint_ms = 0;  // the page's own first contentful paint, where it tells
    bench::TreeMemory memory;
};

// A started side, ended when destroyed.
class Running {
public:
    virtual ~Running() = default;
    virtual pid_t pid() const = 0;
    // When the page's load began and when it reported its first contentful paint, on the wall clock;
    // zeros when it cannot tell.
    virtual std::pair<double, double> page_times_ms() { return {0, 0}; }
};

class RunningProgram : public Running {
public:
    explicit RunningProgram(const std::string& shader_cache)
        : host_([&] {
              e2e::HostOptions options;
              options.environment["MESA_SHADER_CACHE_DIR"] = shader_cache;
              return options;
          }()) {}
    pid_t pid() const override { return host_.pid(); }
    std::pair<double, double> page_times_ms() override {
        auto times = host_.eval(
            "const p = performance.getEntriesByName('first-contentful-paint')[0];"
            "return [performance.timeOrigin, p ? performance.timeOrigin + p.startTime : 0];");
        return {times[0].get<double>(), times[1].get<double>()};
    }

private:
    e2e::Host host_;
};

class RunningBare : public Running {
public:
    RunningBare(bool text, const std::string& shader_cache) {
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            setenv("MESA_SHADER_CACHE_DIR", shader_cache.c_str(), 1);
            execl(BARE_WEB_VIEW, BARE_WEB_VIEW, text ? "--text" : static_cast<char*>(nullptr),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningBare() override {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const override { return pid_; }

private:
    pid_t pid_ = -1;
};

using Launch = std::function<std::unique_ptr<Running>(const std::string& shader_cache)>;

Sample measure(bench::ScreenWatch& watch, const Launch& launch, const std::string& shader_cache) {
    const double start = watch.start();
    std::unique_ptr<Running> running;
    try {
        running = launch(shader_cache);
    } catch (...) {
        try {
            watch.finish();
        } catch (...) {
        }
        throw;
    }
    Sample sample;
    sample.screen = watch.finish();
    if (auto [load, paint] = running->page_times_ms(); paint > 0) {
        sample.page_start_ms = load - start;
        sample.first_paint_ms = paint - start;
    }
    sample.memory = bench::tree_memory(running->pid());
    return sample;
}

std::string fresh_dir(const std::filesystem::path& parent, const std::string& name) {
    auto path = parent / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path.string();
}

template <class Field>
double median(const std::vector<Sample>& samples, Field field) {
    std::vector<double> values;
    for (const Sample& sample : samples) values.push_back(field(sample));
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Side {
    const char* name;
    Launch launch;
    std::vector<Sample> warm;
    Sample cold;
};

// A value of 0 is a figure that side cannot tell; it shows as "-", and so do its ratios.
void print_row(const char* what, const std::vector<double>& values, const char* goal = "") {
    std::printf("%-34s", what);
    for (double value : values) value > 0 ? std::printf("%11.1f", value) : std::printf("%11s", "-");
    for (std::size_t i = 1; i < values.size(); ++i)
        values[i] > 0 ? std::printf("%9.2fx", values[0] / values[i]) : std::printf("%10s", "-");
    std::printf("  %s\n", goal);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_startup [runs]\n");
        return 2;
    }
    std::vector<Side> sides;
    sides.push_back(
        {"program", [](const std::string& cache) { return std::make_unique<RunningProgram>(cache); }, {}, {}});
    sides.push_back(
        {"bare empty", [](const std::string& cache) { return std::make_unique<RunningBare>(false, cache); }, {}, {}});
    sides.push_back(
        {"bare text", [](const std::string& cache) { return std::make_unique<RunningBare>(true, cache); }, {}, {}});
    const auto scratch = e2e::make_temp_dir("tovrandel-bench");
    try {
        bench::ScreenWatch watch;
        const std::string warm_cache = fresh_dir(scratch, "warm-shaders");
        for (Side& side : sides) {
            side.cold = measure(watch, side.launch, fresh_dir(scratch, "cold-shaders"));
            measure(watch, side.launch, warm_cache);  // fills the file and shader caches
        }
        // Alternating, so that a change in the machine's load falls on all sides alike.
        for (int run = 0; run < runs; ++run) {
            for (Side& side : sides) side.warm.push_back(measure(watch, side.launch, warm_cache));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        std::filesystem::remove_all(scratch);
        return 1;
    }
    std::filesystem::remove_all(scratch);

    auto row = [&](const char* what, auto field, const char* goal = "") {
        std::vector<double> values;
        for (const Side& side : sides) values.push_back(median(side.warm, field));
        print_row(what, values, goal);
    };
    auto mib = [](std::size_t kib) { return double(kib) / 1024; };
    std::printf("%-34s%11s%11s%11s%10s%10s  %s\n", ("start-up, median of " + std::to_string(runs)).c_str(), "program",
                "bare empty", "bare text", "/empty", "/text", "goal");
    row("window on screen (ms)", [](const Sample& s) { return s.screen.first_pixels_ms; });
    row("page's load start (ms)", [](const Sample& s) { return s.page_start_ms; });
    row("page's first contentful paint (ms)", [](const Sample& s) { return s.first_paint_ms; });
    row(
        "content on screen (ms)", [](const Sample& s) { return s.screen.content_ms; }, "/empty <= 1.10x");
    {
        std::vector<double> values;
        for (const Side& side : sides) values.push_back(side.cold.screen.content_ms);
        print_row("content, cold shader cache (ms)", values, "/empty <= 1.50x (one run)");
    }
    row(
        "PSS, all processes (MiB)", [&](const Sample& s) { return mib(s.memory.pss_kib); }, "/empty <= 0.90x");
    row("USS, all processes (MiB)", [&](const Sample& s) { return mib(s.memory.uss_kib); });
    row("private dirty, all processes (MiB)", [&](const Sample& s) { return mib(s.memory.dirty_kib); });
    const std::pair<const char*, const char*> roles[] = {{"web process", "WebKitWebProces"},
                                                         {"network process", "WebKitNetworkPr"}};
    for (const auto& [label, prefix] : roles) {
        const std::string pss = std::string("PSS, ") + label + " (MiB)", uss = std::string("USS, ") + label + " (MiB)";
        row(pss.c_str(), [&](const Sample& s) { return mib(s.memory.find(prefix).pss_kib); });
        row(uss.c_str(), [&](const Sample& s) { return mib(s.memory.find(prefix).uss_kib); });
    }
    row("PSS, main process (MiB)", [&](const Sample& s) { return mib(s.memory.processes.at(0).pss_kib); });
    row("USS, main process (MiB)", [&](const Sample& s) { return mib(s.memory.processes.at(0).uss_kib); });
    row("processes", [](const Sample& s) { return double(s.memory.processes.size()); });
    return 0;
}
