/*
 * Checks how a path is turned into a folder under Windows and POSIX rules. In the two tables the
 * facts about each path are passed in, so the paths need not exist on the machine that runs the
 * tests. The parent lookup gets its own test for roots, and the last test uses real files through
 * the call that takes nothing but the path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lib/terminal_folder.hpp"

namespace {

using tovrandel::PathFacts;
using tovrandel::PathRules;

// These three are the combinations the tables use: an existing path that is not a file counts as a
// folder, and a missing path has both flags false.
constexpr PathFacts file{.exists = true, .is_file = true};
constexpr PathFacts folder{.exists = true, .is_file = false};
constexpr PathFacts missing{.exists = false, .is_file = false};

struct FolderCase {
    const char* path;
    PathFacts facts;
    const char* expected;
};

void expect_folders(PathRules rules, std::initializer_list<FolderCase> cases) {
    for (const auto& c : cases) {
        // A mismatch does not stop the loop, and since all rows fail on this same line, the
        // message carries the path and its facts to tell them apart.
        EXPECT_EQ(tovrandel::terminal_folder(c.path, c.facts, rules), c.expected)
            << c.path << " exists=" << c.facts.exists << " file=" << c.facts.is_file;
    }
}

TEST(TerminalFolder, WindowsRules) {
    // A file or a missing path gives its parent, and an existing folder gives itself. Repeated and
    // trailing separators add no level: "C:\\a\\\\b\\\\" gives "C:\\a". A missing bare name stays
    // as it is, while the same name with a separator after it gives an empty result.
    expect_folders(PathRules::windows, {
                                           {"C:\\a\\b.txt", file, "C:\\a"},
                                           {"C:\\a", folder, "C:\\a"},
                                           {"C:\\a\\new", missing, "C:\\a"},
                                           {"C:/a/new", missing, "C:/a"},
                                           {"C:\\a/new", missing, "C:\\a"},
                                           {"notes", missing, "notes"},
                                           {"notes\\", missing, ""},
                                           {"C:\\", folder, "C:\\"},
                                           {"Q:\\", missing, "Q:\\"},
                                           {"C:\\a\\", missing, "C:\\"},
                                           {"C:\\a\\\\b\\\\", missing, "C:\\a"},
                                           {"\\\\server\\share\\x.txt", file, "\\\\server\\share\\"},
                                           {"\\\\server\\share", missing, "\\\\server\\share"},
                                           {"https://example.com/page", missing, "https://example.com"},
                                           {"b.txt", file, ""},
                                           {"", missing, ""},
                                       });
}

TEST(TerminalFolder, PosixRules) {
    // The backslash does not split a path here: a missing "a\\b" gives an empty result and not
    // "a".
    expect_folders(PathRules::posix, {
                                         {"/a/b.txt", file, "/a"},
                                         {"/a", folder, "/a"},
                                         {"/a/new", missing, "/a"},
                                         {"/a/new/", missing, "/a"},
                                         {"/a//b//", missing, "/a"},
                                         {"notes", missing, "notes"},
                                         {"notes/", missing, ""},
                                         {"a\\b", missing, ""},
                                         {"a\\b", folder, "a\\b"},
                                         {"/", folder, "/"},
                                         {"/", missing, "/"},
                                         {"/a", missing, "/"},
                                         {"https://example.com/page", missing, "https://example.com"},
                                         {"", missing, ""},
                                     });
}

TEST(ParentPath, RootsHaveNone) {
    for (const char* root : {"C:\\", "Q:\\", "C:", "\\", "\\\\server\\share\\", ""}) {
        EXPECT_FALSE(tovrandel::parent_path(root, PathRules::windows).has_value()) << root;
    }
    for (const char* root : {"/", "//", ""}) {
        EXPECT_FALSE(tovrandel::parent_path(root, PathRules::posix).has_value()) << root;
    }
    // A drive without a separator is a root as well, so "C:a" leads up to "C:" and stops there.
    EXPECT_EQ(tovrandel::parent_path("C:a", PathRules::windows), "C:");
}

TEST(TerminalFolder, ReadsTheFileSystem) {
    const auto base = std::filesystem::temp_directory_path() / "terminal_folder_test";
    std::filesystem::create_directories(base / "sub");
    std::ofstream(base / "sub" / "b.txt") << "x";

    EXPECT_EQ(tovrandel::terminal_folder((base / "sub" / "b.txt").string()), (base / "sub").string());
    EXPECT_EQ(tovrandel::terminal_folder((base / "sub").string()), (base / "sub").string());
    EXPECT_EQ(tovrandel::terminal_folder((base / "sub" / "new").string()), (base / "sub").string());
    // The checks above do not end the test when they fail, so the folder is removed after a
    // mismatch too.
    std::filesystem::remove_all(base);
}

}  // namespace
