/*
 * Runs the clipboard facility on the GTK clipboard, checking a round trip, visibility to a second
 * display connection and the refusal of bad commands. Tests that need a display use the fixture,
 * which skips them when there is none.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "fw/facilities/clipboard.hpp"
#include "linux_services.hpp"

namespace fw::facilities {
namespace {

using nlohmann::json;

class ClipboardOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (run under xvfb-run)";
        clipboard = platform::make_linux_clipboard();
    }

    std::unique_ptr<platform::Clipboard> clipboard;
};

TEST_F(ClipboardOnDisplay, WrittenTextReadsBackThroughTheFacility) {
    ClipboardFacility facility;
    // Backslashes, quotes and non-ASCII characters must all survive the round trip.
    const std::string path = "C:\\Users\\田中\\資料 \"2024\".txt";
    ASSERT_TRUE(facility.run(*clipboard, "write_text", {{"text", path}}).ok());
    EXPECT_EQ(facility.run(*clipboard, "read_text", {}).value(), path);
    // Empty text is a valid value: it replaces the path and reads back as empty, not as an error.
    ASSERT_TRUE(facility.run(*clipboard, "write_text", {{"text", ""}}).ok());
    EXPECT_EQ(facility.run(*clipboard, "read_text", {}).value(), "");
}

TEST_F(ClipboardOnDisplay, AnotherClientSeesTheText) {
    ASSERT_TRUE(clipboard->write_text("https://example.com/").ok());
    // A second display connection is a client of its own, as another program would be.
    GdkDisplay* other = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ASSERT_NE(other, nullptr);
    // The wait runs the main loop, which lets this same process answer the request as the
    // clipboard's owner. The returned text belongs to the caller.
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get_for_display(other, GDK_SELECTION_CLIPBOARD));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "https://example.com/");
    g_free(text);
    gdk_display_close(other);
}

// Uses no fixture, since the arguments are refused without a display: text absent, text not a
// string, and an unknown command.
TEST(ClipboardFacility, WriteNeedsAText) {
    ClipboardFacility facility;
    auto clipboard = platform::make_linux_clipboard();
    EXPECT_FALSE(facility.run(*clipboard, "write_text", json::object()).ok());
    EXPECT_FALSE(facility.run(*clipboard, "write_text", {{"text", 1}}).ok());
    EXPECT_FALSE(facility.run(*clipboard, "write_html", {{"html", "<b>"}}).ok());
}

}  // namespace
}  // namespace fw::facilities
