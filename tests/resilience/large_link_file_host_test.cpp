// The host's tray refresh with a links.json of some fifty megabytes: the menu shows its
// favourites and the host's memory grows by no more than a small multiple of the file.

#include <gtest/gtest.h>

#include "harness.hpp"
#include "link_documents.hpp"
#include "process_stats.hpp"
#include "store_file.hpp"
#include "tray_menu.hpp"

namespace {

using namespace std::chrono_literals;

TEST(LargeLinkFileInTheHost, TrayRefreshShowsItsFavouritesInBoundedMemory) {
    e2e::Host host;
    host.wait_for_page();
    ASSERT_TRUE(resilience::wait_for_tray_labels(host.pid(), resilience::expected_tray_labels({}), 10s));

    // Written behind the page's back, so only the tray reads it.
    const auto links = resilience::bulk_links();
    const std::string text = resilience::store_document(links);
    ASSERT_TRUE(fw::facilities::replace_file_contents(host.data_dir() / "links.json", text));

    resilience::reset_peak_memory(host.pid());
    const std::size_t before = resilience::status_bytes(host.pid(), "VmRSS");
    EXPECT_TRUE(host.eval("return await window.__TOVRANDEL_IPC__.invoke('refresh_tray_menu');").is_null());
    EXPECT_TRUE(resilience::wait_for_tray_labels(host.pid(), resilience::expected_tray_labels(links), 30s));

    const std::size_t peak = resilience::status_bytes(host.pid(), "VmHWM");
    const std::size_t growth = peak > before ? peak - before : 0;
    std::printf("file %zu bytes, host peak growth %zu bytes (%.2f x)\n", text.size(), growth,
                double(growth) / double(text.size()));
    EXPECT_GT(peak, 0u);
    EXPECT_LE(growth, 3 * text.size());
}

}  // namespace
