#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <glib.h>

#include "linux_terminal.hpp"
#include "test_support/temp_folder.hpp"

namespace {

using fw::platform::find_program;

std::filesystem::path write_program(const TempFolder& folder, const std::string& name, const std::string& body) {
    auto program = folder.write(name, "#!/bin/sh\n" + body);
    ::chmod(program.c_str(), 0755);
    return program;
}

TEST(FindProgram, SearchesOnlyAbsoluteFolders) {
    TempFolder first("find-first");
    TempFolder second("find-second");
    const auto in_second = write_program(second, "tool", "");
    const auto in_first = write_program(first, "tool", "");
    first.write("plain", "not executable");

    const std::string a = first.path().string();
    const std::string b = second.path().string();
    EXPECT_EQ(find_program("tool", a + ":" + b), in_first.string());
    EXPECT_EQ(find_program("tool", b + ":" + a), in_second.string());
    EXPECT_EQ(find_program("tool", "::" + b + ":"), in_second.string());
    EXPECT_EQ(find_program("plain", a), std::nullopt);
    EXPECT_EQ(find_program("tool", ""), std::nullopt);

    const auto start = std::filesystem::current_path();
    std::filesystem::current_path(first.path());
    EXPECT_EQ(find_program("tool", ".:tool-dir:"), std::nullopt);
    std::filesystem::current_path(start);
}

// Points PATH at a temporary bin folder for the test's life.
class LinuxTerminalTest : public testing::Test {
protected:
    LinuxTerminalTest() : saved_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", bin.path().c_str(), 1);
    }
    ~LinuxTerminalTest() override { ::setenv("PATH", saved_path_.c_str(), 1); }

    // A terminal double that records its working folder and argument count.
    void install_terminal(const std::string& name) {
        const std::string out = record().string();
        write_program(bin, name,
                      "{ pwd -P; echo \"$#\"; } > '" + out + ".part' && /bin/mv '" + out + ".part' '" + out + "'\n");
    }
    std::filesystem::path record() const { return work.path() / "record"; }

    // The recorded lines once the started program has written them.
    std::string wait_for_record() const {
        for (int tries = 0; tries < 500 && !std::filesystem::exists(record()); ++tries) {
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder bin{"terminal-bin"};
    TempFolder work{"terminal-work"};
    fw::platform::LinuxTerminal terminal;

private:
    std::string saved_path_;
};

TEST_F(LinuxTerminalTest, StartsInTheFolderWithNoArguments) {
    install_terminal("x-terminal-emulator");
    const auto target = work.path() / "it's \"odd\" & strange; $(x) `y`";
    std::filesystem::create_directories(target);

    ASSERT_TRUE(terminal.open_at(target).ok());
    EXPECT_EQ(wait_for_record(), target.string() + "\n0\n");
}

TEST_F(LinuxTerminalTest, FallsBackToTheSecondProgram) {
    install_terminal("xdg-terminal-exec");
    ASSERT_TRUE(terminal.open_at(work.path()).ok());
    EXPECT_EQ(wait_for_record(), work.path().string() + "\n0\n");
}

TEST_F(LinuxTerminalTest, MissingFolderFailsWithTheSystemMessage) {
    install_terminal("x-terminal-emulator");
    auto result = terminal.open_at(work.path() / "missing");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Failed to spawn x-terminal-emulator: No such file or directory (os error 2)");
    EXPECT_FALSE(std::filesystem::exists(record()));
}

TEST_F(LinuxTerminalTest, NeverStartsAProgramFromRelativeSearchFolders) {
    // A terminal inside the target folder, reachable only through "." or an empty entry.
    install_terminal("x-terminal-emulator");
    std::filesystem::rename(bin.path() / "x-terminal-emulator", work.path() / "x-terminal-emulator");
    ::setenv("PATH", ":.:bin", 1);
    const auto start = std::filesystem::current_path();
    std::filesystem::current_path(work.path());

    auto result = terminal.open_at(work.path());
    std::filesystem::current_path(start);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Failed to spawn x-terminal-emulator: No such file or directory (os error 2)");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record()));
}

}  // namespace
