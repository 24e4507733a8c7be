// The page asks for a tray refresh about a second after its first load; every saved change asks again.

#include <gtest/gtest.h>

#include <thread>

#include "harness.hpp"
#include "sni_peer.hpp"

namespace {

using e2e::Host;
using namespace std::chrono_literals;

// The labels of the tray menu of the host's item, "---" for a separator; empty when it cannot be read.
std::vector<std::string> tray_labels(pid_t pid) {
    try {
        return tray_test::SniPeer(tray_test::item_bus_name(pid)).labels();
    } catch (const std::runtime_error&) {
        return {};
    }
}

bool wait_for_labels(pid_t pid, const std::vector<std::string>& expected, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (tray_labels(pid) != expected) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(TrayRefresh, FirstLoadRefreshesTheTrayAboutASecondLaterWithoutWritingAFile) {
    Host host;
    host.wait_for_page();
    // Still the menu of the setup: the refresh waits a second after the load.
    EXPECT_EQ(tray_labels(host.pid()), (std::vector<std::string>{"メイン画面を表示", "終了"}));
    EXPECT_TRUE(wait_for_labels(host.pid(), {"メイン画面を表示", "---", "---", "終了"}, 5s));
    EXPECT_FALSE(host.read_data_file("links.json").has_value());
}

TEST(TrayRefresh, FavouritesOfTheStoredListAppearAfterTheFirstLoad) {
    Host host(e2e::HostOptions::with_files({{"links.json", R"({"links": [
        {"id": "a", "name": "Docs", "path": "/srv/docs", "isFavorite": true, "isGroup": false, "linkIds": []},
        {"id": "b", "name": "Plain", "path": "/srv/plain", "isFavorite": false, "isGroup": false, "linkIds": []}]})"}}));
    host.wait_for_page();
    EXPECT_TRUE(wait_for_labels(host.pid(), {"メイン画面を表示", "---", "Docs", "---", "終了"}, 5s));
}

}  // namespace
