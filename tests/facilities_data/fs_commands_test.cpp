/*
 * Calls the file commands directly on a real temporary tree, with no page and no window. The
 * fixture lays out an admitted folder, a denied folder inside it, a folder outside, and a link
 * that leads from the first to the last. The scope of the command goes in with each call, while
 * dropped paths are kept by the command object itself, so a drop changes the answers to later
 * calls in the same test. Refusals come back as failed results, which the tests check by outcome
 * or by message.
 */
#include "fs_commands.hpp"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "test_support/temp_folder.hpp"

namespace fw::facilities {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class FsCommandsTest : public ::testing::Test {
protected:
    FsCommandsTest() {
        // With links in the temporary path resolved, the patterns below are spelled like the real
        // location of the files.
        root_ = fs::canonical(folder_.path());
        fs::create_directories(root_ / "allowed" / "secret");
        fs::create_directories(root_ / "outside" / "deep");
        write_bytes(root_ / "allowed" / "list.csv", "name,path\n");
        write_bytes(root_ / "allowed" / "secret" / "key.txt", "k");
        write_bytes(root_ / "outside" / "other.txt", "other");
        write_bytes(root_ / "outside" / "deep" / "inner.txt", "inner");
        // As a text, a path through this link matches the allow pattern, but the file it reaches
        // lies outside.
        fs::create_symlink(root_ / "outside", root_ / "allowed" / "escape");
        scope_.allow.push_back({{"path", (root_ / "allowed" / "**").string()}});
        // The denied folder lies within the allowed one, so both patterns match `key.txt` and the
        // deny has to win.
        scope_.deny.push_back({{"path", (root_ / "allowed" / "secret" / "**").string()}});
    }

    Result<Bytes> read(const fs::path& path) { return commands_.read_text_file({{"path", path.string()}}, scope_); }

    TempFolder folder_;
    fs::path root_;
    acl::CommandScope scope_;
    FsCommands commands_;
};

TEST_F(FsCommandsTest, ReadsWithinTheScopeAndRefusesEverythingElse) {
    auto inside = read(root_ / "allowed" / "list.csv");
    ASSERT_TRUE(inside.ok()) << inside.error();
    EXPECT_EQ(std::string(inside->begin(), inside->end()), "name,path\n");

    for (std::string path :
         {(root_ / "outside" / "other.txt").string(), (root_ / "allowed" / "secret" / "key.txt").string(),
          (root_ / "allowed" / ".." / "outside" / "other.txt").string(),
          (root_ / "allowed" / "escape" / "other.txt").string(), std::string("allowed/list.csv"), std::string()}) {
        auto refused = commands_.read_text_file({{"path", path}}, scope_);
        EXPECT_FALSE(refused.ok()) << path;
    }
    auto refused = read(root_ / "outside" / "other.txt");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("forbidden path"), std::string::npos) << refused.error();
    // Outside the scope the answer is an error, not false; otherwise a page could find out which
    // files exist there.
    EXPECT_FALSE(commands_.exists({{"path", (root_ / "outside" / "nothing").string()}}, scope_).ok());
    EXPECT_FALSE(commands_.read_text_file(json::object(), scope_).ok());
}

// A FIFO or a device is refused at once, for reading and for writing, never waited on.
TEST_F(FsCommandsTest, OnlyRegularFilesAreReadOrWritten) {
    const fs::path fifo = root_ / "allowed" / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root_ / "allowed" / "zero");
    // Everything is allowed and nothing denied, so what refuses the special files cannot be the
    // scope.
    const acl::CommandScope anywhere{{json{{"path", "**"}}}, {}};
    // The last entry is a link to the device, so the check has to look at the target and not at
    // the link.
    for (const fs::path& special : {fifo, fs::path("/dev/zero"), root_ / "allowed" / "zero"}) {
        auto read = commands_.read_text_file({{"path", special.string()}}, anywhere);
        ASSERT_FALSE(read.ok()) << special;
        EXPECT_NE(read.error().find("not a regular file"), std::string::npos) << read.error();
    }
    // Opening a FIFO for writing normally waits for a reader, and there is none here.
    auto written = commands_.write_text_file(Bytes{'a'}, {{"path", fifo.string()}}, anywhere);
    EXPECT_FALSE(written.ok());
}

TEST_F(FsCommandsTest, DroppedFilesAndFoldersJoinTheScopeButDenyStillHolds) {
    ASSERT_TRUE(commands_.scope().allow_dropped(root_ / "outside" / "other.txt").ok());
    EXPECT_TRUE(read(root_ / "outside" / "other.txt").ok());
    EXPECT_FALSE(read(root_ / "outside" / "deep" / "inner.txt").ok()) << "a file joins by itself";

    ASSERT_TRUE(commands_.scope().allow_dropped(root_ / "outside" / "deep").ok());
    EXPECT_TRUE(read(root_ / "outside" / "deep" / "inner.txt").ok());
    EXPECT_FALSE(read(root_ / "outside" / "deep-sibling.txt").ok()) << "a folder covers only what is below it";

    // The drop itself succeeds, yet the file stays closed: the deny pattern of the command
    // outranks paths that were dropped.
    ASSERT_TRUE(commands_.scope().allow_dropped(root_ / "allowed" / "secret").ok());
    EXPECT_FALSE(read(root_ / "allowed" / "secret" / "key.txt").ok());

    EXPECT_FALSE(commands_.scope().allow_dropped(root_ / "missing").ok());
}

TEST_F(FsCommandsTest, WritesTheBytesToThePercentEncodedPath) {
    const std::string text = "名前,\"パス\"\r\n";
    Bytes bytes(text.begin(), text.end());
    // encodeURIComponent of ROOT/allowed/書き出し 1.csv
    std::string encoded;
    // The bytes are taken as unsigned, since a negative `char` would break both `isalnum` and the
    // index into `hex`. For 書, the bytes E6 9B B8 become `%E6%9B%B8`: E6 shifted right by four is
    // 14, 'E', and its low four bits are 6. A slash becomes `%2F` and the space `%20`.
    for (unsigned char c : (root_ / "allowed" / "書き出し 1.csv").string()) {
        static const char hex[] = "0123456789ABCDEF";
        if (std::isalnum(c) || std::string_view("-_.!~*'()").find(char(c)) != std::string_view::npos) {
            encoded += char(c);
        } else {
            encoded += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    auto written = commands_.write_text_file(bytes, {{"path", encoded}, {"options", "{}"}}, scope_);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(read_bytes(root_ / "allowed" / "書き出し 1.csv"), text);

    // No bytes is a valid write that leaves an empty file, and the `options` header may be absent.
    ASSERT_TRUE(commands_.write_text_file({}, {{"path", encoded}}, scope_).ok());
    EXPECT_EQ(read_bytes(root_ / "allowed" / "書き出し 1.csv"), "") << "an existing file is replaced";

    EXPECT_FALSE(commands_.write_text_file(bytes, {}, scope_).ok());
    // A path without percent signs decodes to itself, so this one gets as far as the scope and is
    // refused there.
    EXPECT_FALSE(commands_.write_text_file(bytes, {{"path", (root_ / "outside" / "x").string()}}, scope_).ok());
    EXPECT_FALSE(fs::exists(root_ / "outside" / "x"));
}

TEST_F(FsCommandsTest, ExistsAndStat) {
    auto exists = [&](const fs::path& path) { return commands_.exists({{"path", path.string()}}, scope_); };
    EXPECT_EQ(exists(root_ / "allowed" / "list.csv").value(), true);
    EXPECT_EQ(exists(root_ / "allowed" / "nothing.csv").value(), false);

    fs::create_symlink(root_ / "allowed" / "list.csv", root_ / "allowed" / "link.csv");
    fs::create_directory(root_ / "allowed" / "sub");
    struct Case {
        fs::path path;
        bool is_file, is_directory, is_symlink;
    };
    // For the link, `isFile` describes the target while `isSymlink` describes the path itself, so
    // both are true at once.
    for (const auto& [path, is_file, is_directory, is_symlink] : {
             Case{root_ / "allowed" / "list.csv", true, false, false},
             Case{root_ / "allowed" / "sub", false, true, false},
             Case{root_ / "allowed" / "link.csv", true, false, true},
         }) {
        auto stat = commands_.stat({{"path", path.string()}}, scope_);
        ASSERT_TRUE(stat.ok()) << stat.error();
        EXPECT_EQ((*stat)["isFile"], is_file) << path;
        EXPECT_EQ((*stat)["isDirectory"], is_directory) << path;
        EXPECT_EQ((*stat)["isSymlink"], is_symlink) << path;
        EXPECT_TRUE((*stat)["mtime"].is_number_integer());
    }
    // `name,path` is nine bytes and the newline makes ten.
    EXPECT_EQ(commands_.stat({{"path", (root_ / "allowed" / "list.csv").string()}}, scope_).value()["size"], 10);
    // A missing file within the scope is an error for `stat`, where `exists` answers false.
    EXPECT_FALSE(commands_.stat({{"path", (root_ / "allowed" / "nothing").string()}}, scope_).ok());
}

TEST(UriComponent, DecodesEscapesAndRefusesBrokenOnes) {
    // `%E6%97%A5` are the three UTF-8 bytes of 日. The plus sign stays a plus; it stands for a
    // space in form data, not in a URI component.
    EXPECT_EQ(decode_uri_component("%2Fhome%2Fa%20b%E6%97%A5+c").value(), "/home/a b日+c");
    // An escape needs two hex digits: these have none, one, two wrong characters, and a wrong
    // first digit.
    for (std::string_view broken : {"%", "%4", "%zz", "a%G1"})
        EXPECT_FALSE(decode_uri_component(broken).ok()) << broken;
}

}  // namespace
}  // namespace fw::facilities
