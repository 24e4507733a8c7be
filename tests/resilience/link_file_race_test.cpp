// links.json replaced again and again while readers read it: each read gives one of the two
// lists or fails, never a mixture of them.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "link_documents.hpp"
#include "store_file.hpp"

namespace {

namespace fs = std::filesystem;
using tovrandel::LinkList;

struct Outcomes {
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    std::atomic<int> failed{0};
    std::atomic<int> other{0};
};

// The two contents differ in shape: the first closes with '}', the second with ']', so a
// text spliced from the start of one and the end of the other never parses. Both span
// several read chunks.
struct TwoLists {
    LinkList first = resilience::numbered_links("first", 900, 7);
    LinkList second = resilience::numbered_links("second", 1300, 5, 40);
    std::string first_text = resilience::store_document(first);
    std::string second_text = resilience::array_document(second);
};

// Writes the target's new contents in place: truncated, then filled in pieces.
void rewrite_in_place(const fs::path& file, std::string_view contents) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    constexpr std::size_t piece = 16 * 1024;
    for (std::size_t at = 0; at < contents.size(); at += piece) {
        const auto part = contents.substr(at, piece);
        ASSERT_EQ(::write(fd, part.data(), part.size()), static_cast<ssize_t>(part.size()));
        sched_yield();
    }
    ::close(fd);
}

void rewrite_by_rename(const fs::path& file, std::string_view contents) {
    ASSERT_TRUE(fw::facilities::replace_file_contents(file, contents));
}

using Writer = std::function<void(const fs::path&, std::string_view)>;

// One writer alternates the two contents `rounds` times while four readers read the file.
void race(const Writer& write, int rounds, const TwoLists& lists, Outcomes& outcomes) {
    const fs::path dir = fs::temp_directory_path() / ("link-race-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = tovrandel::link_list_file(dir);
    rewrite_by_rename(file, lists.first_text);

    std::atomic<bool> writing{true};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (writing.load()) {
                const auto read = tovrandel::load_link_list(dir);
                if (!read) {
                    ++outcomes.failed;
                } else if (read.value() == lists.first) {
                    ++outcomes.first;
                } else if (read.value() == lists.second) {
                    ++outcomes.second;
                } else {
                    ++outcomes.other;
                }
            }
        });
    }
    for (int round = 0; round < rounds; ++round) write(file, round % 2 ? lists.first_text : lists.second_text);
    writing = false;
    for (auto& reader : readers) reader.join();
    fs::remove_all(dir);
}

void report(const Outcomes& outcomes) {
    std::printf("first list %d, second list %d, failed %d, other %d\n", outcomes.first.load(), outcomes.second.load(),
                outcomes.failed.load(), outcomes.other.load());
}

TEST(LinkFileRace, ReplacedByRenameEveryReadGivesAWholeList) {
    const TwoLists lists;
    Outcomes outcomes;
    race(rewrite_by_rename, 200, lists, outcomes);
    report(outcomes);
    EXPECT_EQ(outcomes.other, 0);
    EXPECT_EQ(outcomes.failed, 0);
    EXPECT_GT(outcomes.first + outcomes.second, 0);
}

// A reader racing a writer that rewrites in place may see a torn file and then has no list:
// it rejects the file, never takes it for a list. Only a replacement by rename always gives one.
TEST(LinkFileRace, RewrittenInPlaceATornFileIsRejectedNeverMisread) {
    const TwoLists lists;
    Outcomes outcomes;
    race(rewrite_in_place, 2000, lists, outcomes);
    report(outcomes);
    EXPECT_EQ(outcomes.other, 0);
    EXPECT_GT(outcomes.first + outcomes.second + outcomes.failed, 0);
}

}  // namespace
