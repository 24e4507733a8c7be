#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <gio/gio.h>

#include "linux_opener.hpp"
#include "test_support/temp_folder.hpp"

namespace {

using fw::platform::LinuxOpener;

// Records what would reach the desktop: launched URIs and file-manager requests.
struct OpeningRecord {
    std::vector<std::string> launched;
    std::vector<std::string> shown;
    bool file_manager_answers = true;

    LinuxOpener opener() {
        return LinuxOpener(
            [this](const std::string& uri) -> fw::Result<void> {
                launched.push_back(uri);
                return {};
            },
            [this](const std::string& uri) {
                shown.push_back(uri);
                return file_manager_answers;
            });
    }
};

std::string uri_of(const std::filesystem::path& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    gchar* uri = g_file_get_uri(file);
    std::string text(uri);
    g_free(uri);
    g_object_unref(file);
    return text;
}

class LinuxOpenerTest : public testing::Test {
protected:
    void TearDown() override { std::filesystem::current_path(start_folder); }

    std::filesystem::path start_folder = std::filesystem::current_path();
    TempFolder folder{"opener-test"};
    OpeningRecord record;
    LinuxOpener opener = record.opener();
};

TEST_F(LinuxOpenerTest, WebAddressesGoToTheirHandler) {
    ASSERT_TRUE(opener.open_url("https://example.com/a b").ok());
    ASSERT_TRUE(opener.open_url("mailto:me@example.com").ok());
    EXPECT_EQ(record.launched, (std::vector<std::string>{"https://example.com/a b", "mailto:me@example.com"}));
}

TEST_F(LinuxOpenerTest, TextWithoutSchemeOpensAsPath) {
    const auto file = folder.write("httpd.conf", "x");
    std::filesystem::current_path(folder.path());
    ASSERT_TRUE(opener.open_url("httpd.conf").ok());
    EXPECT_EQ(record.launched, std::vector<std::string>{uri_of(file)});

    auto missing = opener.open_url("httpd-missing.conf");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST_F(LinuxOpenerTest, PathsBecomeAbsoluteFileUris) {
    const auto sub = folder.path() / "a folder; & 'x'";
    std::filesystem::create_directories(sub);
    const auto file = folder.write("notes.txt", "x");

    ASSERT_TRUE(opener.open_path(sub.string()).ok());
    std::filesystem::current_path(folder.path());
    ASSERT_TRUE(opener.open_path("notes.txt").ok());
    EXPECT_EQ(record.launched, (std::vector<std::string>{uri_of(sub), uri_of(file)}));
    EXPECT_NE(record.launched[0].find("a%20folder"), std::string::npos);
}

TEST_F(LinuxOpenerTest, OpenPathErrorsCarryTheSystemMessage) {
    for (const std::string& path : {(folder.path() / "missing").string(), std::string()}) {
        auto result = opener.open_path(path);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error(), "No such file or directory (os error 2)");
    }
    EXPECT_TRUE(record.launched.empty());
}

TEST_F(LinuxOpenerTest, RevealErrors) {
    auto empty = opener.reveal_item("");
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), "cannot make an empty path absolute");

    auto missing = opener.reveal_item((folder.path() / "missing.txt").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "path doesn't exist");
    EXPECT_TRUE(record.shown.empty());
    EXPECT_TRUE(record.launched.empty());
}

TEST_F(LinuxOpenerTest, RevealAsksTheFileManagerWithAnAbsolutePath) {
    const auto file = folder.write("sub/b.txt", "x");
    std::filesystem::current_path(folder.path());
    ASSERT_TRUE(opener.reveal_item("sub/b.txt").ok());
    EXPECT_EQ(record.shown, std::vector<std::string>{uri_of(file)});
    EXPECT_TRUE(record.launched.empty());
}

TEST_F(LinuxOpenerTest, RevealOpensTheContainingFolderWithoutAFileManager) {
    record.file_manager_answers = false;
    const auto file = folder.write("sub/b.txt", "x");
    ASSERT_TRUE(opener.reveal_item(file.string()).ok());
    ASSERT_TRUE(opener.reveal_item("/").ok());
    EXPECT_EQ(record.launched, (std::vector<std::string>{uri_of(file.parent_path()), "file:///"}));
}

// A file manager on the session bus, served from its own thread and connection.
class FakeFileManager {
public:
    FakeFileManager() {
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return started_; });
    }
    ~FakeFileManager() {
        g_main_loop_quit(loop_);
        thread_.join();
    }

    bool owns_name() const { return owns_name_; }
    std::vector<std::string> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    static constexpr const char* introspection =
        "<node><interface name='org.freedesktop.FileManager1'>"
        "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
        "</interface></node>";

    void serve() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GDBusConnection* bus = address ? g_dbus_connection_new_for_address_sync(
                                             address,
                                             GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, nullptr)
                                       : nullptr;
        g_free(address);
        if (bus) register_on(bus);
        {
            std::lock_guard lock(mutex_);
            started_ = true;
        }
        ready_.notify_all();
        if (bus) {
            g_main_loop_run(loop_);
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    void register_on(GDBusConnection* bus) {
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer self) {
                const gchar** uris = nullptr;
                const gchar* startup_id = nullptr;
                g_variant_get(parameters, "(^a&s&s)", &uris, &startup_id);
                auto* manager = static_cast<FakeFileManager*>(self);
                {
                    std::lock_guard lock(manager->mutex_);
                    for (const gchar** uri = uris; *uri; ++uri) manager->shown_.emplace_back(*uri);
                }
                g_free(uris);
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
            nullptr,
            nullptr,
            {}};
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
        g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, this,
                                          nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            -1, nullptr, nullptr);
        if (reply) {
            guint32 code = 0;
            g_variant_get(reply, "(u)", &code);
            owns_name_ = code == 1;
            g_variant_unref(reply);
        }
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false;
    bool owns_name_ = false;
    GMainLoop* loop_ = nullptr;
    std::vector<std::string> shown_;
};

bool has_session_bus() { return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr; }

TEST(ShowItemInFileManager, FalseWhenNoFileManagerAnswers) {
    if (!has_session_bus()) GTEST_SKIP() << "needs a session bus";
    EXPECT_FALSE(fw::platform::show_item_in_file_manager("file:///tmp"));
}

TEST(ShowItemInFileManager, CallsShowItemsOnTheSessionBus) {
    if (!has_session_bus()) GTEST_SKIP() << "needs a session bus";
    FakeFileManager manager;
    ASSERT_TRUE(manager.owns_name());
    EXPECT_TRUE(fw::platform::show_item_in_file_manager("file:///tmp/a%20b.txt"));
    EXPECT_EQ(manager.shown(), std::vector<std::string>{"file:///tmp/a%20b.txt"});
}

}  // namespace
