#pragma once
// A notification server on the session bus, owning org.freedesktop.Notifications on a
// thread of its own, that records every Notify call.

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fw::testing {

class FakeNotificationServer {
public:
    struct Notice {
        std::string app_name;
        std::string summary;
        std::string body;
    };

    FakeNotificationServer();
    ~FakeNotificationServer();

    bool wait_until_owned();  // false when the name could not be taken
    std::vector<Notice> notices() const;

private:
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static void on_acquired(GDBusConnection*, const gchar*, gpointer self);
    static void on_lost(GDBusConnection*, const gchar*, gpointer self);
    void set_state(int state);
    void serve();

    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int state_ = 0;  // 0 waiting, 1 owned, -1 lost
    std::vector<Notice> notices_;
    std::thread thread_;
};

}  // namespace fw::testing
