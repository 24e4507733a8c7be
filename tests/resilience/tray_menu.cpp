/*
 * Works out the labels a tray menu should show and polls a running host's menu over D-Bus until it
 * shows them.
 */
#include "tray_menu.hpp"

#include <thread>

#include "sni_peer.hpp"

namespace resilience {

std::vector<std::string> expected_tray_labels(const tovrandel::LinkList& links) {
    std::vector<std::string> labels{"メイン画面を表示", "---"};
    std::size_t favourites = 0;
    for (const auto& link : links) {
        // An empty list still gives four labels, with the two separators side by side.
        if (!link.is_favorite || favourites == 10) continue;
        labels.push_back(link.name);
        ++favourites;
    }
    labels.insert(labels.end(), {"---", "終了"});
    return labels;
}

bool wait_for_tray_labels(pid_t host, const std::vector<std::string>& expected, std::chrono::milliseconds timeout) {
    using namespace std::chrono_literals;
    tray_test::SniPeer peer(tray_test::item_bus_name(host));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The menu is read at least once, even with a zero timeout. A failed read throws from labels()
    // and ends the wait at once.
    while (peer.labels() != expected) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

}  // namespace resilience
