// A links.json of some fifty megabytes: read whole or rejected whole, in memory that stays
// within a small multiple of the file.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "link_documents.hpp"
#include "process_stats.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMemoryFactor = 3;
// Sanitizers add shadow memory and hold freed blocks back, so the bound holds only without them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryBounded = false;
#else
constexpr bool kMemoryBounded = true;
#endif

class LargeLinkFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("large-links-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the text as links.json and gives its size; the text is released.
    std::size_t write_file(std::string text) {
        std::ofstream(tovrandel::link_list_file(dir_), std::ios::binary) << text;
        return text.size();
    }

    // Reads the file with a fresh peak; gives the growth of the peak over the size before.
    std::size_t load_measured(fw::Result<tovrandel::LinkList>& out) {
        resilience::reset_peak_memory(::getpid());
        const std::size_t before = resilience::status_bytes(::getpid(), "VmRSS");
        out = tovrandel::load_link_list(dir_);
        const std::size_t peak = resilience::status_bytes(::getpid(), "VmHWM");
        return peak > before ? peak - before : 0;
    }

    fs::path dir_;
};

TEST_F(LargeLinkFile, IsReadWholeWithItsFavouritesInBoundedMemory) {
    const auto links = resilience::bulk_links();
    const std::size_t size = write_file(resilience::store_document(links));
    ASSERT_GT(size, 50'000'000u);

    fw::Result<tovrandel::LinkList> read = fw::err("not read");
    const std::size_t growth = load_measured(read);
    std::printf("file %zu bytes, peak growth %zu bytes (%.2f x)\n", size, growth, double(growth) / double(size));

    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().size(), 170'000u);
    EXPECT_TRUE(read.value() == links);
    EXPECT_EQ(std::count_if(read.value().begin(), read.value().end(), [](const auto& r) { return r.is_favorite; }), 10);
    if (kMemoryBounded) {
        EXPECT_LE(growth, kMemoryFactor * size);
    }
}

// A defect at the far end of the file: the whole file is rejected, after the records before
// it have been read, still in bounded memory.
TEST_F(LargeLinkFile, ADefectNearItsEndRejectsTheWholeFile) {
    const auto links = resilience::bulk_links();
    const std::string whole = resilience::store_document(links);
    struct Defect {
        const char* what;
        std::string text;
    };
    const std::string last_path = "\"" + links.back().path + "\"";
    std::string bad_byte = whole;
    bad_byte[bad_byte.rfind(last_path) + 5] = '\xff';
    std::string bad_literal = whole;
    bad_literal.replace(bad_literal.rfind("\"isPinned\": false"), 17, "\"isPinned\": nope");
    const Defect defects[] = {
        {"cut short", whole.substr(0, whole.size() - 3)},
        {"invalid UTF-8 in the last path", bad_byte},
        {"a malformed literal in a skipped member", bad_literal},
        {"text after the document", whole + ",{}"},
    };
    for (const auto& defect : defects) {
        SCOPED_TRACE(defect.what);
        const std::size_t size = write_file(defect.text);
        fw::Result<tovrandel::LinkList> read = fw::err("not read");
        const std::size_t growth = load_measured(read);
        EXPECT_FALSE(read);
        if (kMemoryBounded) {
            EXPECT_LE(growth, kMemoryFactor * size);
        }
    }
}

}  // namespace
