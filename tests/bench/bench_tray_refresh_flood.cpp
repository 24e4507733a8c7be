// Prints the host's memory around a flood of 5,000 tray refreshes against a links.json of some
// five megabytes: before, at the peak and once the refreshes have settled. Two ways side by side,
// alternating, each round in a fresh process: a worker thread per refresh, and the folded reads
// that the page command uses.
// Run as: dbus-run-session -- xvfb-run -a bench_tray_refresh_flood
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "config/page_assets.hpp"
#include "lib/close_handling.hpp"
#include "lib/context_thread.hpp"
#include "lib/run.hpp"
#include "lib/tray.hpp"
#include "link_documents.hpp"
#include "process_stats.hpp"
#include "sni_peer.hpp"

namespace {

using namespace std::chrono_literals;

constexpr int kCalls = 5'000;
constexpr int kRounds = 2;

struct Figures {
    std::size_t before = 0, peak = 0, after = 0;
    double seconds = 0;
};

double mib(std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Waits until the threads are back near `threads` and the menu has not changed for a while.
void settle(tray_test::SniPeer& peer, std::size_t threads) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    std::uint32_t revision = peer.revision();
    auto quiet_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        const std::uint32_t now = peer.revision();
        if (now != revision) {
            revision = now;
            quiet_since = std::chrono::steady_clock::now();
        }
        if (resilience::thread_count(::getpid()) <= threads + 2 && std::chrono::steady_clock::now() - quiet_since > 1s)
            return;
    }
}

// One round in this process: the flood comes from the main thread, as the page's calls do.
[[noreturn]] void round_in_child(bool folded, const std::filesystem::path& data_home, int out) {
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    auto app = tovrandel::make_app_builder().build(
        tovrandel::create_context_on_thread(tovrandel::context_thread_body, tovrandel::config::page_assets()));
    if (!app) ::_exit(2);
    tray_test::FakeWatcher watcher;
    auto handle = app->handle();
    std::thread client([&] {
        std::string item = watcher.wait_for_item();
        if (item.empty()) {
            handle.exit(3);
            return;
        }
        tray_test::SniPeer peer(item);
        std::this_thread::sleep_for(3s);  // the page's own first refresh is in
        settle(peer, resilience::thread_count(::getpid()));
        const std::size_t threads = resilience::thread_count(::getpid());
        Figures figures;
        resilience::reset_peak_memory(::getpid());
        figures.before = resilience::status_bytes(::getpid(), "VmRSS");
        const auto start = std::chrono::steady_clock::now();
        handle.post([handle, folded] {
            for (int i = 0; i < kCalls; ++i) {
                if (folded) tovrandel::request_tray_refresh(handle);
                else std::thread(tovrandel::load_favourites_for_tray, handle).detach();
            }
        });
        settle(peer, threads);
        figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.peak = resilience::status_bytes(::getpid(), "VmHWM");
        std::this_thread::sleep_for(1s);
        figures.after = resilience::status_bytes(::getpid(), "VmRSS");
        if (::write(out, &figures, sizeof figures) != sizeof figures) ::_exit(4);
        handle.exit(0);
    });
    int code = app->run_and_return(tovrandel::handle_run_event);
    client.join();
    std::fflush(nullptr);
    ::_exit(code);
}

bool run_round(bool folded, const std::filesystem::path& data_home, Figures& figures) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        round_in_child(folded, data_home, ends[1]);
    }
    ::close(ends[1]);
    const bool got = ::read(ends[0], &figures, sizeof figures) == sizeof figures;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/bench-tray-flood-XXXXXX";
    const std::filesystem::path data_home = mkdtemp(pattern);
    const auto dir = data_home / "com.tovrandel.app";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "links.json") << resilience::store_document(
        resilience::numbered_links("flood", 22'000, 2'000, 64));
    std::printf("links.json: %.2f MiB, %d refreshes per round\n", mib(std::filesystem::file_size(dir / "links.json")),
                kCalls);

    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool folded : {false, true}) {
            Figures figures;
            const char* way = folded ? "folded reads" : "a thread per refresh";
            if (!run_round(folded, data_home, figures)) {
                std::fprintf(stderr, "round %d (%s) failed\n", round, way);
                failed = 1;
                continue;
            }
            std::printf("%-22s before %7.1f MiB  peak %7.1f MiB  after %7.1f MiB  settled in %5.1f s\n", way,
                        mib(figures.before), mib(figures.peak), mib(figures.after), figures.seconds);
        }
    }
    std::filesystem::remove_all(data_home);
    return failed;
}
