/*
 * Exercises JSON rendering, document reading and file replacement against a real file system, with
 * a TempFolder in each test that touches files. Reading distinguishes three outcomes: a document,
 * a missing file (success without a value) and an error. Replacement has to be all or nothing, so
 * the tests look at the target's bytes and also at the links, modes and stray temporary files
 * around it. Two tests fork: one to obtain the pid of a dead process, the other to kill a child in
 * the middle of its saves.
 */
#include "store_file.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "test_support/temp_folder.hpp"

namespace fw::facilities {
namespace {

namespace fs = std::filesystem;

// The raw string leaves its escapes to the JSON parser, so the value holds a real 日, quote,
// backslash, newline and DEL byte. Quote, backslash and newline must come out escaped, while 日 and
// DEL appear as plain bytes. Keys come out sorted, a before b, and empty containers stay on one
// line despite the indent of 2.
TEST(JsonDocumentFile, RendersEmptyContainersAndEscapesOnlyWhatJsonRequires) {
    auto text = render_json_document(nlohmann::json::parse(R"({"b":[],"a":{},"c":"\u65e5\"\\\n\u007f"})"), 2);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "{\n  \"a\": {},\n  \"b\": [],\n  \"c\": \"日\\\"\\\\\\n\x7f\"\n}");
}

TEST(JsonDocumentFile, ReadsMissingFileAsNothingAndRefusesWhatIsNoObject) {
    TempFolder folder;
    auto missing = read_json_document(folder.path() / "absent.json");
    ASSERT_TRUE(missing.ok());
    // A missing file is a success with no value inside, so a caller can tell a first start from a
    // damaged file.
    EXPECT_FALSE(missing->has_value());

    // In order: no bytes at all, a truncated object, two valid documents whose root is not an
    // object, text after the object, and a number too large for a double.
    for (std::string_view bytes : {"", "{", "[1, 2]", "\"text\"", "{\"a\": 1} x", "{\"a\": 1e400}"}) {
        fs::path file = folder.path() / "bad.json";
        write_bytes(file, bytes);
        auto read = read_json_document(file);
        ASSERT_FALSE(read.ok()) << bytes;
        // The message has to contain the path, so whoever reads it knows which file is bad.
        EXPECT_NE(read.error().find(file.string()), std::string::npos) << read.error();
    }

    auto folder_itself = read_json_document(folder.path());
    EXPECT_FALSE(folder_itself.ok());
}

// Each of these is refused at once, without waiting on the file or reading it whole.
TEST(JsonDocumentFile, ReadsOnlyRegularFilesOfBoundedDepth) {
    TempFolder folder;
    fs::path fifo = folder.path() / "fifo.json";
    // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so a
    // reader that opened it plainly would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never reaches an end, so reading it whole would not finish.
    fs::create_symlink("/dev/zero", folder.path() / "zero.json");
    fs::create_symlink("missing/target.json", folder.path() / "dangling.json");
    // 100000 nested arrays inside one object are far beyond the limit of 512 levels, though the
    // text is well-formed JSON.
    write_bytes(folder.path() / "deep.json",
                "{\"links\": " + std::string(100000, '[') + std::string(100000, ']') + "}");

    struct Case {
        const char* name;
        const char* error;
    };
    // The last case, a dot, names the temporary folder itself.
    for (const auto& [name, error] : std::initializer_list<Case>{{"fifo.json", "it is not a regular file"},
                                                                 {"zero.json", "it is not a regular file"},
                                                                 {"dangling.json", "which does not exist"},
                                                                 {"deep.json", "nested deeper than 512 levels"},
                                                                 {".", "it is not a regular file"}}) {
        auto read = read_json_document(folder.path() / name);
        ASSERT_FALSE(read.ok()) << name;
        EXPECT_NE(read.error().find(error), std::string::npos) << name << ": " << read.error();
    }
    // Reading through the dangling link must not create the folder its target names.
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

TEST(JsonDocumentFile, ReplacesTheTargetOfALinkAndKeepsItsMode) {
    TempFolder folder;
    fs::create_directory(folder.path() / "real");
    fs::path target = folder.path() / "real" / "target.json";
    write_bytes(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::path link = folder.path() / "links.json";
    // The relative target is resolved against the folder holding the link, not the working
    // directory, so it leads to the file in real.
    fs::create_symlink("real/target.json", link);

    ASSERT_TRUE(replace_file_contents(link, "new").ok());

    // Renaming a new file over the link itself would turn it into a regular file and leave the old
    // target unchanged; this check and the next one catch that.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_bytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The distance between the two iterators is the number of entries in the folder, and the
    // target is the only one expected.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "real"), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

// Both data and app are absent beforehand, so more than one level has to be created.
TEST(JsonDocumentFile, CreatesMissingFolders) {
    TempFolder folder;
    fs::path file = folder.path() / "data" / "app" / "settings.json";
    ASSERT_TRUE(replace_file_contents(file, "{}").ok());
    EXPECT_EQ(read_bytes(file), "{}");
}

// A link is followed only to a file that exists; nothing is created for a dangling one, and a
// target that is no regular file (a device, a FIFO, a folder) is never replaced.
TEST(JsonDocumentFile, RefusesDanglingLinksAndTargetsThatAreNoRegularFiles) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "folder");
    struct Case {
        const char* target;
        const char* error;
    };
    for (const auto& [target, error] :
         std::initializer_list<Case>{{"elsewhere/deeper/links.json", "which does not exist"},
                                     {"/dev/null", "it is not a regular file"},
                                     {"fifo", "it is not a regular file"},
                                     {"folder", "it is not a regular file"}}) {
        fs::path link = folder.path() / "links.json";
        // Removes the link itself, not what it points to, which leaves the FIFO and the folder in
        // place for the checks after the loop. In the first round there is nothing to remove, and
        // that is no error.
        fs::remove(link);
        fs::create_symlink(target, link);
        auto replaced = replace_file_contents(link, "{}");
        ASSERT_FALSE(replaced.ok()) << target;
        EXPECT_NE(replaced.error().find(error), std::string::npos) << target << ": " << replaced.error();
        // A refused save must also leave the link as it was, not swap it for a regular file.
        EXPECT_TRUE(fs::is_symlink(link)) << target;
    }
    EXPECT_FALSE(fs::exists(folder.path() / "elsewhere"));
    EXPECT_TRUE(fs::is_fifo(folder.path() / "fifo"));
    EXPECT_TRUE(fs::is_empty(folder.path() / "folder"));
}

// Temporary files of the file's own naming go once their process is gone or after a day;
// those of a live process and of other names stay.
TEST(JsonDocumentFile, ASaveRemovesTemporaryFilesThatKilledSavesLeft) {
    TempFolder folder;
    // The child exits at once and is reaped by waitpid. Without the reaping it would remain as a
    // zombie whose pid still exists, and its files would seem to belong to a live process.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The parent's pid serves as a live process other than this one.
    const std::string dead = std::to_string(gone), live = std::to_string(::getppid());
    // Two files of the dead process with different counters, and one of the live process that goes
    // only because of its age, set below.
    const std::vector<std::string> removed = {".links.json.tmp-" + dead + "-0", ".links.json.tmp-" + dead + "-17",
                                              ".links.json.tmp-" + live + "-3"};
    // These stay, in order, because the process is alive and the file recent, because the name
    // belongs to settings.json, because the counter is absent, because x is no pid, and because
    // the leading dot is absent.
    const std::vector<std::string> kept = {".links.json.tmp-" + live + "-2", ".settings.json.tmp-" + dead + "-0",
                                           ".links.json.tmp-" + dead, ".links.json.tmp-x-1",
                                           "links.json.tmp-" + dead + "-1"};
    for (const auto& name : removed) write_bytes(folder.path() / name, "partial");
    for (const auto& name : kept) write_bytes(folder.path() / name, "partial");
    // Index 2 is the live process's file; 25 hours puts it just past the one-day limit.
    fs::last_write_time(folder.path() / removed[2], fs::file_time_type::clock::now() - std::chrono::hours(25));

    ASSERT_TRUE(replace_file_contents(folder.path() / "links.json", "{}").ok());
    for (const auto& name : removed) EXPECT_FALSE(fs::exists(folder.path() / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder.path() / name)) << name;
}

TEST(JsonDocumentFile, FailsWithoutTouchingTheTargetWhenTheFolderIsReadOnly) {
    // Root bypasses permission checks, so the save would succeed and the expectation below would
    // fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    fs::path file = folder.path() / "links.json";
    write_bytes(file, "old");
    // Read and execute without write: the file can still be reached, but no entry can be created
    // or renamed in the folder.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(replace_file_contents(file, "new").ok());
    // Write permission has to return before the test ends, or TempFolder could not delete the
    // file.
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(read_bytes(file), "old");
}

// A child saves two large documents in turn, forever; it is killed at random moments.
// Whatever moment the kill lands on, the file holds one of the two whole documents.
TEST(JsonDocumentFile, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    TempFolder folder;
    fs::path file = folder.path() / "links.json";
    // The two texts differ in both letter and length, 524288 bytes against 307201, so a truncated
    // or mixed file equals neither.
    const std::string first(512 * 1024, 'a');
    const std::string second = std::string(300 * 1024, 'b') + "}";
    ASSERT_TRUE(replace_file_contents(file, first).ok());

    // The fixed seed gives the same delays on each run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    constexpr int kills = 150;
    for (int round = 0; round < kills; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never returns into the test framework. Round 0
            // writes second, which differs from the content saved before the first fork.
            for (unsigned i = 0;; ++i) (void)replace_file_contents(file, i % 2 ? first : second);
        }
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child ensures that it is gone before the file is read, and frees its pid
        // so that later saves can recognise its temporary files as abandoned.
        int status = 0;
        ::waitpid(child, &status, 0);

        std::string now = read_bytes(file);
        ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
    ASSERT_TRUE(replace_file_contents(file, first).ok());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "the next save removes what the killed ones left";
}

}  // namespace
}  // namespace fw::facilities
