#include "store_file.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace fw::facilities {
namespace {

namespace fs = std::filesystem;

TEST(JsonDocumentFile, RendersEmptyContainersAndEscapesOnlyWhatJsonRequires) {
    auto text = render_json_document(nlohmann::json::parse(R"({"b":[],"a":{},"c":"\u65e5\"\\\n\u007f"})"), 2);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "{\n  \"a\": {},\n  \"b\": [],\n  \"c\": \"日\\\"\\\\\\n\x7f\"\n}");
}

TEST(JsonDocumentFile, ReadsMissingFileAsNothingAndRefusesWhatIsNoObject) {
    TempFolder folder;
    auto missing = read_json_document(folder.path() / "absent.json");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());

    for (std::string_view bytes : {"", "{", "[1, 2]", "\"text\"", "{\"a\": 1} x"}) {
        fs::path file = folder.path() / "bad.json";
        write_bytes(file, bytes);
        auto read = read_json_document(file);
        ASSERT_FALSE(read.ok()) << bytes;
        EXPECT_NE(read.error().find(file.string()), std::string::npos) << read.error();
    }

    auto folder_itself = read_json_document(folder.path());
    EXPECT_FALSE(folder_itself.ok());
}

TEST(JsonDocumentFile, ReplacesTheTargetOfALinkAndKeepsItsMode) {
    TempFolder folder;
    fs::create_directory(folder.path() / "real");
    fs::path target = folder.path() / "real" / "target.json";
    write_bytes(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::path link = folder.path() / "links.json";
    fs::create_symlink("real/target.json", link);

    ASSERT_TRUE(replace_file_contents(link, "new").ok());

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_bytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "real"), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(JsonDocumentFile, CreatesMissingFolders) {
    TempFolder folder;
    fs::path file = folder.path() / "data" / "app" / "settings.json";
    ASSERT_TRUE(replace_file_contents(file, "{}").ok());
    EXPECT_EQ(read_bytes(file), "{}");
}

TEST(JsonDocumentFile, FailsWithoutTouchingTheTargetWhenTheFolderIsReadOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    fs::path file = folder.path() / "links.json";
    write_bytes(file, "old");
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(replace_file_contents(file, "new").ok());
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(read_bytes(file), "old");
}

// A child saves two large documents in turn, forever; it is killed at random moments.
// Whatever moment the kill lands on, the file holds one of the two whole documents.
TEST(JsonDocumentFile, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    TempFolder folder;
    fs::path file = folder.path() / "links.json";
    const std::string first(512 * 1024, 'a');
    const std::string second = std::string(300 * 1024, 'b') + "}";
    ASSERT_TRUE(replace_file_contents(file, first).ok());

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    constexpr int kills = 150;
    for (int round = 0; round < kills; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) (void)replace_file_contents(file, i % 2 ? first : second);
        }
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        std::string now = read_bytes(file);
        ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
}

}  // namespace
}  // namespace fw::facilities
