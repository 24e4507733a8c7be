// Two hundred tray refreshes at once from the page: every call is answered, every worker
// ends, the host keeps answering and the menu ends up showing the file's favourites.

#include <signal.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "harness.hpp"
#include "link_documents.hpp"
#include "process_stats.hpp"
#include "store_file.hpp"
#include "tray_menu.hpp"

namespace {

using namespace std::chrono_literals;

// True when the page runs `body` and answers within `timeout`; a host that does not is ended,
// so the test goes on.
bool answers_within(e2e::Host& host, const std::string& body, std::chrono::milliseconds timeout) {
    auto answer = std::async(std::launch::async, [&] { return host.eval(body); });
    if (answer.wait_for(timeout) == std::future_status::ready) return answer.get() == true;
    ::kill(host.pid(), SIGKILL);
    return false;
}

bool wait_for_threads_at_most(pid_t pid, std::size_t limit, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (resilience::thread_count(pid) > limit) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(TrayRefreshBurst, TwoHundredRefreshesAllEndAndTheMenuFollowsTheFile) {
    const auto before = resilience::numbered_links("before", 6, 3);
    e2e::Host host(e2e::HostOptions::with_files({{"links.json", resilience::store_document(before)}}));
    host.wait_for_page();
    ASSERT_TRUE(resilience::wait_for_tray_labels(host.pid(), resilience::expected_tray_labels(before), 10s));
    const std::size_t threads_before = resilience::thread_count(host.pid());

    // Twelve favourites, so the menu shows the first ten.
    const auto after = resilience::numbered_links("after", 40, 3);
    ASSERT_TRUE(
        fw::facilities::replace_file_contents(host.data_dir() / "links.json", resilience::store_document(after)));

    const auto answers = host.eval(R"(
        const calls = [];
        for (let i = 0; i < 200; i++) calls.push(window.__TOVRANDEL_IPC__.invoke('refresh_tray_menu'));
        return await Promise.all(calls);)");
    ASSERT_EQ(answers.size(), 200u);
    for (const auto& answer : answers) EXPECT_TRUE(answer.is_null()) << answer;

    EXPECT_TRUE(answers_within(host, "return document.querySelector('#search') !== null;", 10s));
    // The workers are gone; a little slack for the threads the toolkit starts and ends itself.
    EXPECT_TRUE(wait_for_threads_at_most(host.pid(), threads_before + 4, 10s))
        << resilience::thread_count(host.pid()) << " threads, " << threads_before << " before the burst";
    EXPECT_TRUE(resilience::wait_for_tray_labels(host.pid(), resilience::expected_tray_labels(after), 10s));
}

}  // namespace
