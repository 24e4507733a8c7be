#pragma once
// The two sides a desktop's tray host plays on the session bus: a watcher that
// items register with, and a client that reads and clicks their menus.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace tray_test {

using namespace std::chrono_literals;

// Owns org.kde.StatusNotifierWatcher and records the items that register.
// Its calls are served by the main context of the thread that made it.
class FakeWatcher {
public:
    FakeWatcher();
    ~FakeWatcher();

    // The first service name registered by this process (other programs on the bus may
    // register too); empty after the timeout. Any thread.
    std::string wait_for_item(std::chrono::milliseconds timeout = 5s);

private:
    static void on_method_call(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
                               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

    GDBusConnection* connection_;
    guint registration_ = 0;
    guint owner_id_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> items_;
};

// The bus name of the first tray item of process `pid`.
inline std::string item_bus_name(long pid) { return "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1"; }

struct LayoutEntry {
    std::int32_t id = 0;
    std::string type;  // "separator" or empty
    std::string label;
    bool enabled = true;
    std::vector<std::vector<std::string>> shortcut;
};

// A client of one item, on a connection of its own. Blocking calls: use it from a
// thread other than the one whose main loop serves the item.
class SniPeer {
public:
    explicit SniPeer(std::string bus_name);
    const std::string& bus_name() const { return bus_name_; }
    ~SniPeer();

    std::uint32_t revision();
    std::vector<LayoutEntry> layout();
    // The labels of the layout, with "---" for a separator.
    std::vector<std::string> labels();
    // Clicks the item whose label is `label`; false when there is none. With `settle`, a
    // further call follows, so the item's handler has run when this returns.
    bool click(const std::string& label, bool settle = true);
    GVariant* event(std::int32_t id, const char* event_id, GError** error);
    void call_item(const char* method, std::int32_t x = 10, std::int32_t y = 20);
    GVariant* item_property(const char* name);
    GVariant* menu_property(const char* name);
    GVariant* call(const char* path, const char* interface, const char* method, GVariant* args, GError** error);

    // Waits until LayoutUpdated has come `count` times in all.
    bool wait_layout_updates(int count, std::chrono::milliseconds timeout = 5s);

private:
    std::string bus_name_;
    GMainContext* context_;
    GDBusConnection* connection_;
    guint subscription_ = 0;
    int layout_updates_ = 0;
};

// Runs `client` on a thread of its own while this thread serves the default main
// context, until the client is done.
void serve_while(const std::function<void()>& client);

}  // namespace tray_test
