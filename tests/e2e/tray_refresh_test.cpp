// The page asks for a tray refresh about a second after its first load; every saved change asks again.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <thread>

#include "harness.hpp"

namespace {

using e2e::Host;
using namespace std::chrono_literals;

// The labels of the tray menu of the host's item, "---" for a separator; empty when it cannot be read.
std::vector<std::string> tray_labels(pid_t pid) {
    std::vector<std::string> labels;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return labels;
    std::string name = "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1";
    GVariant* reply = g_dbus_connection_call_sync(bus, name.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                                  g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return labels;
    GVariant* layout = g_variant_get_child_value(reply, 1);
    GVariant* children = g_variant_get_child_value(layout, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        GVariant* properties = g_variant_get_child_value(child, 1);
        const char* type = nullptr;
        const char* label = nullptr;
        g_variant_lookup(properties, "type", "&s", &type);
        g_variant_lookup(properties, "label", "&s", &label);
        labels.emplace_back(type && std::string_view(type) == "separator" ? "---" : (label ? label : ""));
        g_variant_unref(properties);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(layout);
    g_variant_unref(reply);
    return labels;
}

bool wait_for_labels(pid_t pid, const std::vector<std::string>& expected, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (tray_labels(pid) != expected) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(TrayRefresh, FirstLoadRefreshesTheTrayAboutASecondLaterWithoutWritingAFile) {
    Host host;
    host.wait_for_page();
    // Still the menu of the setup: the refresh waits a second after the load.
    EXPECT_EQ(tray_labels(host.pid()), (std::vector<std::string>{"メイン画面を表示", "終了"}));
    EXPECT_TRUE(wait_for_labels(host.pid(), {"メイン画面を表示", "---", "---", "終了"}, 5s));
    EXPECT_FALSE(host.read_data_file("links.json").has_value());
}

TEST(TrayRefresh, FavouritesOfTheStoredListAppearAfterTheFirstLoad) {
    Host host(e2e::HostOptions::with_files({{"links.json", R"({"links": [
        {"id": "a", "name": "Docs", "path": "/srv/docs", "isFavorite": true, "isGroup": false, "linkIds": []},
        {"id": "b", "name": "Plain", "path": "/srv/plain", "isFavorite": false, "isGroup": false, "linkIds": []}]})"}}));
    host.wait_for_page();
    EXPECT_TRUE(wait_for_labels(host.pid(), {"メイン画面を表示", "---", "Docs", "---", "終了"}, 5s));
}

}  // namespace
