// links.json as a FIFO or as a link to /dev/zero: the tray's refresh and a picked group are
// refused at once, the host keeps answering and its memory stays where it was.

#include <sys/stat.h>

#include <future>

#include <gtest/gtest.h>

#include "harness.hpp"
#include "link_documents.hpp"
#include "process_stats.hpp"
#include "sni_peer.hpp"
#include "tray_menu.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Special {
    const char* name;
    void (*make)(const fs::path& file);
};

const Special specials[] = {
    {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
};

TEST(SpecialLinkFileInTheHost, RefreshAndGroupPickAreRefusedAndTheHostGoesOn) {
    tovrandel::LinkList links = resilience::numbered_links("special", 3, 1);
    tovrandel::LinkRecord group{"g", "Group", "", true, true, {links[0].id}};
    links.push_back(group);
    for (const Special& special : specials) {
        SCOPED_TRACE(special.name);
        e2e::Host host(e2e::HostOptions::with_files({{"links.json", resilience::store_document(links)}}));
        host.wait_for_page();
        ASSERT_TRUE(resilience::wait_for_tray_labels(host.pid(), resilience::expected_tray_labels(links), 10s));

        const fs::path file = host.data_dir() / "links.json";
        fs::remove(file);
        special.make(file);
        resilience::reset_peak_memory(host.pid());
        const std::size_t before = resilience::status_bytes(host.pid(), "VmRSS");

        // The pick and the refresh run off the main thread; the page still answers at once.
        EXPECT_TRUE(tray_test::SniPeer(tray_test::item_bus_name(host.pid())).click("Group"));
        auto refreshed = std::async(std::launch::async, [&] {
            return host.eval("return await window.__TOVRANDEL_IPC__.invoke('refresh_tray_menu');");
        });
        ASSERT_EQ(refreshed.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(refreshed.get().is_null());
        EXPECT_TRUE(resilience::wait_for_tray_labels(host.pid(), resilience::expected_tray_labels({}), 10s));
        EXPECT_TRUE(host.records_of("opener").empty());

        const std::size_t peak = resilience::status_bytes(host.pid(), "VmHWM");
        const std::size_t growth = peak > before ? peak - before : 0;
        std::printf("links.json as %s: host peak growth %zu KiB\n", special.name, growth / 1024);
        EXPECT_LT(growth, std::size_t{64} << 20);
    }
}

}  // namespace
