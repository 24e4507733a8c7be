// The real default-handler launch, with handlers of our own in private XDG folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <glib.h>

#include "lib/page_commands.hpp"
#include "linux_opener.hpp"
#include "linux_services.hpp"
#include "test_support/temp_folder.hpp"

namespace {

class DefaultHandlerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        xdg = new TempFolder("default-handler");
        const auto handler = xdg->write(
            "bin/handler", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && /bin/mv \"$0.part\" \"$0.seen\"\n");
        ::chmod(handler.c_str(), 0755);
        xdg->write("data/applications/test-handler.desktop",
                   "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" + handler.string() +
                       " %u\nMimeType=x-scheme-handler/https;inode/directory;\n");
        xdg->write("config/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/https=test-handler.desktop\n"
                   "x-scheme-handler/http=test-handler.desktop\nx-scheme-handler/mailto=test-handler.desktop\n"
                   "inode/directory=test-handler.desktop\n");
        ::setenv("XDG_DATA_HOME", (xdg->path() / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (xdg->path() / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (xdg->path() / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (xdg->path() / "config").c_str(), 1);
        ::setenv("XDG_CURRENT_DESKTOP", "", 1);
    }
    static void TearDownTestSuite() { delete xdg; }

    void SetUp() override { std::filesystem::remove(seen()); }

    static std::filesystem::path seen() { return xdg->path() / "bin" / "handler.seen"; }

    static std::string wait_for_handler() {
        for (int tries = 0; tries < 500 && !std::filesystem::exists(seen()); ++tries) {
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(seen());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The services the program has by default.
    static fw::platform::Services backend_services() {
        fw::platform::Services services;
        fw::platform::complete_with_backend_services(services);
        return services;
    }

    static TempFolder* xdg;
    std::unique_ptr<fw::platform::Opener> opener = fw::platform::make_linux_opener();
};

TempFolder* DefaultHandlerTest::xdg = nullptr;

TEST_F(DefaultHandlerTest, WebAddressReachesItsHandler) {
    ASSERT_TRUE(opener->open_url("https://example.com/a?b=1&c=2").ok());
    EXPECT_EQ(wait_for_handler(), "https://example.com/a?b=1&c=2\n");
}

TEST_F(DefaultHandlerTest, FolderReachesTheFileManagerUnquoted) {
    const auto folder = xdg->path() / "it's a \"folder\"; & more";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(opener->open_path(folder.string()).ok());
    // The handler gets the folder as a local path or as its file URI, one argument either way.
    std::string seen = wait_for_handler();
    ASSERT_TRUE(seen.ends_with('\n')) << seen;
    seen.pop_back();
    if (seen.starts_with("file://")) {
        gchar* local = g_filename_from_uri(seen.c_str(), nullptr, nullptr);
        ASSERT_NE(local, nullptr) << seen;
        seen = local;
        g_free(local);
    }
    EXPECT_EQ(seen, folder.string());
}

// What `launch_link` reaches on the desktop, whichever way it chooses for the text.
TEST_F(DefaultHandlerTest, LaunchLinkReachesTheHandlerOfEveryScheme) {
    const auto folder = xdg->path() / "shared folder";
    std::filesystem::create_directories(folder);
    gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
    const std::string folder_uri = uri;
    g_free(uri);
    const std::pair<std::string, std::string> cases[] = {
        {"https://example.com/x", "https://example.com/x"},
        {"HTTPS://Upper.Example/", "HTTPS://Upper.Example/"},
        {"Http://mixed.example/", "Http://mixed.example/"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {folder_uri, folder.string()},
        {folder.string(), folder.string()},
    };
    for (const auto& [path, expected] : cases) {
        std::filesystem::remove(seen());
        auto launched = tovrandel::launch_link(backend_services(), path);
        ASSERT_TRUE(launched.ok()) << path << ": " << launched.error();
        std::string arrived = wait_for_handler();
        if (arrived.starts_with("file://")) {
            gchar* local = g_filename_from_uri(arrived.substr(0, arrived.size() - 1).c_str(), nullptr, nullptr);
            ASSERT_NE(local, nullptr) << arrived;
            arrived = std::string(local) + "\n";
            g_free(local);
        }
        EXPECT_EQ(arrived, expected + "\n") << path;
    }
}

TEST_F(DefaultHandlerTest, LaunchLinkKeepsPlainPathsAndDrivesAsPaths) {
    for (const std::string& path : {std::string("C:\\data"), (xdg->path() / "missing").string()}) {
        auto result = tovrandel::launch_link(backend_services(), path);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error(), "No such file or directory (os error 2)") << path;
    }
    EXPECT_FALSE(std::filesystem::exists(seen()));
}

TEST_F(DefaultHandlerTest, NoHandlerIsAnError) {
    auto result = fw::platform::launch_default_for_uri("nosuchscheme:x");
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
}

}  // namespace
