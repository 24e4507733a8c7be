// Prints how long a tray refresh takes from a 10,000-record links.json: from the start of
// the worker to the new menu's announcement on the session bus.
// Run as: dbus-run-session -- xvfb-run -a bench_tray_rebuild
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/page_assets.hpp"
#include "lib/close_handling.hpp"
#include "lib/context_thread.hpp"
#include "lib/link_list_reader.hpp"
#include "lib/run.hpp"
#include "lib/tray.hpp"
#include "sni_peer.hpp"

namespace {

constexpr int kRecords = 10'000;
constexpr int kRounds = 30;

using Clock = std::chrono::steady_clock;

// Answers fractional milliseconds; the steady clock keeps a change of the system time out of the
// figures.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void write_links(const std::filesystem::path& dir) {
    nlohmann::json links = nlohmann::json::array();
    for (int i = 0; i < kRecords; ++i) {
        links.push_back({{"id", "id-" + std::to_string(i)},
                         {"name", "Link number " + std::to_string(i)},
                         {"path", "https://example.com/some/longer/path/" + std::to_string(i)},
                         {"category", "bench"},
                         {"isPinned", i % 7 == 0},
                         {"isFavorite", i % 997 == 0},  // eleven favourites, ten listed
                         {"isGroup", false},
                         {"linkIds", nlohmann::json::array()}});
    }
    // An ofstream creates no folders, so the directory has to exist before the file is opened.
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the file is complete when main
    // asks for its size.
    std::ofstream(dir / "links.json") << nlohmann::json{{"links", links}}.dump(2);
}

// Takes its own copy of the times because it sorts them, which leaves the caller's list in round
// order. The median is the element at size / 2: with 30 rounds that is index 15, the upper of the
// two middle values.
void print(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%zu rounds)\n", what, times.front(),
                times[times.size() / 2], times.back(), times.size());
}

}  // namespace

int main() {
    char pattern[] = "/tmp/bench-tray-XXXXXX";
    std::filesystem::path data_home = mkdtemp(pattern);
    // Set before the application is built, so that no other thread of it can be reading the
    // environment at the same time.
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    std::filesystem::path app_dir = data_home / "com.tovrandel.app";
    write_links(app_dir);
    std::printf("links.json: %d records, %ju bytes\n", kRecords,
                std::uintmax_t(std::filesystem::file_size(app_dir / "links.json")));

    auto app = tovrandel::make_app_builder().build(
        tovrandel::create_context_on_thread(tovrandel::context_thread_body, tovrandel::config::page_assets()));
    if (!app) {
        std::fprintf(stderr, "cannot build the application: %s\n", app.error().c_str());
        return 1;
    }
    tray_test::FakeWatcher watcher;
    auto handle = app->handle();
    // The measuring needs a thread of its own because the main thread is held in run_and_return
    // until handle.exit is called. The lambda captures by reference, which holds because main
    // joins the thread before those locals go away.
    std::thread host([&] {
        std::string item = watcher.wait_for_item();
        if (item.empty()) {
            std::fprintf(stderr, "the tray never registered\n");
            handle.exit(1);
            return;
        }
        tray_test::SniPeer peer(item);
        std::vector<double> reads;
        std::vector<double> refreshes;
        for (int round = 0; round < kRounds; ++round) {
            auto start = Clock::now();
            // Timed on its own, with the result unused, so that the share of reading and parsing
            // can be set against the whole refresh.
            auto list = tovrandel::load_link_list(app_dir);
            reads.push_back(ms_since(start));

            start = Clock::now();
            // The clock starts before the thread is created, so the cost of starting a worker
            // counts as part of the refresh.
            std::thread(tovrandel::load_favourites_for_tray, handle).detach();
            // The awaited count rises with the rounds, from 1 in round 0 to 30 in the last, as the
            // same peer serves them all.
            if (!peer.wait_layout_updates(round + 1)) {
                std::fprintf(stderr, "no new layout in round %d\n", round);
                break;
            }
            refreshes.push_back(ms_since(start));
        }
        std::printf("menu entries after refresh: %zu\n", peer.layout().size());
        print("read and parse links.json", reads);
        print("refresh to menu replaced", refreshes);
        handle.exit(0);
    });
    int code = app->run_and_return(tovrandel::handle_run_event);
    // The host thread reads links.json from the temporary folder, so it has to end before the
    // folder is removed.
    host.join();
    std::filesystem::remove_all(data_home);
    return code;
}
