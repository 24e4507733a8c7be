/*
 * Drives the notification commands through NotificationFacility::run against an in-memory
 * notifier, then sends through the Linux notifier over a real session bus. The facility holds the
 * permission, so each of its tests builds a facility of its own and has to run request_permission
 * before notify can reach the notifier. The two bus tests skip themselves when
 * DBUS_SESSION_BUS_ADDRESS is unset. One needs a FakeNotificationServer to own the bus name before
 * anything is sent, the other needs a bus on which no server answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_notification_server.hpp"
#include "fw/facilities/notification.hpp"
#include "linux_services.hpp"

namespace fw::facilities {
namespace {

using nlohmann::json;

// Succeeds on every call, so a failed run() in these tests comes from the facility and not from
// the notifier.
struct RecordingNotifier : platform::Notifier {
    std::vector<std::pair<std::string, std::string>> shown;
    Result<void> notify(const std::string& title, const std::string& body) override {
        shown.emplace_back(title, body);
        return {};
    }
};

TEST(NotificationFacility, PermissionIsDefaultUntilRequestedThenGrantedForGood) {
    RecordingNotifier notifier;
    NotificationFacility facility;
    EXPECT_EQ(facility.run(notifier, "is_permission_granted", {}).value(), false);
    // Asking for the state must not grant it: both queries run before request_permission and see
    // the ungranted state.
    EXPECT_EQ(facility.run(notifier, "permission_state", {}).value(), "default");
    EXPECT_EQ(facility.run(notifier, "request_permission", {}).value(), "granted");
    EXPECT_EQ(facility.run(notifier, "is_permission_granted", {}).value(), true);
    EXPECT_EQ(facility.run(notifier, "permission_state", {}).value(), "granted");
    EXPECT_EQ(facility.run(notifier, "check_permissions", {}).value(), "granted");
}

TEST(NotificationFacility, NotifyShowsTitleAndBodyOnlyOnceGranted) {
    RecordingNotifier notifier;
    NotificationFacility facility;
    const json args = {{"options", {{"title", "エラー"}, {"body", "パスを開けませんでした: x"}}}};
    auto refused = facility.run(notifier, "notify", args);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Notification permission not granted");
    // The refusal must come before the notifier is called; an error returned after showing the
    // notice would pass the checks above and fail here.
    EXPECT_TRUE(notifier.shown.empty());

    (void)facility.run(notifier, "request_permission", {});
    EXPECT_TRUE(facility.run(notifier, "notify", args).ok());
    // A missing body is allowed and reaches the notifier as an empty string; a missing title is an
    // error, as the next test checks.
    EXPECT_TRUE(facility.run(notifier, "notify", {{"options", {{"title", "only a title"}}}}).ok());
    EXPECT_EQ(notifier.shown, (std::vector<std::pair<std::string, std::string>>{{"エラー", "パスを開けませんでした: x"},
                                                                                {"only a title", ""}}));
}

TEST(NotificationFacility, BadOptionsAndOtherCommandsAreClearErrors) {
    RecordingNotifier notifier;
    NotificationFacility facility;
    (void)facility.run(notifier, "request_permission", {});
    // Permission is already granted, so each failure comes from the options: absent, not an
    // object, without a title, or with a number as body.
    for (const json& args : {json::object(), json{{"options", "x"}}, json{{"options", {{"body", "b"}}}},
                             json{{"options", {{"title", "t"}, {"body", 3}}}}}) {
        EXPECT_FALSE(facility.run(notifier, "notify", args).ok()) << args.dump();
    }
    auto channel = facility.run(notifier, "create_channel", {});
    ASSERT_FALSE(channel.ok());
    EXPECT_EQ(channel.error(), "Command plugin:notification|create_channel is not supported on this platform");
    EXPECT_TRUE(notifier.shown.empty());
}

TEST(NotificationFacility, PageScriptStartsFromTheHostsState) {
    RecordingNotifier notifier;
    NotificationFacility facility;
    // The script text carries the permission held when page_script() is called, so a page needs a
    // script made after the grant to start as granted.
    EXPECT_NE(facility.page_script().find("let permission = 'default';"), std::string::npos);
    (void)facility.run(notifier, "request_permission", {});
    EXPECT_NE(facility.page_script().find("let permission = 'granted';"), std::string::npos);
}

TEST(LinuxNotifier, ReachesTheNotificationServerOnTheSessionBus) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    testing::FakeNotificationServer server;
    // The server takes its name on another thread; a notice sent before that could find no owner.
    ASSERT_TRUE(server.wait_until_owned());
    auto notifier = platform::make_linux_notifier();
    ASSERT_TRUE(notifier->notify("コピー成功", "パスをクリップボードにコピーしました。").ok());
    const auto notices = server.notices();
    // Stops the test on a wrong count, since notices[0] on an empty vector is undefined behaviour.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].summary, "コピー成功");
    EXPECT_EQ(notices[0].body, "パスをクリップボードにコピーしました。");
}

// Counts on a bus without a notification server; with a desktop's own server answering there,
// notify would succeed and this test would fail.
TEST(LinuxNotifier, FailsWhenNoServerAnswers) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    auto notifier = platform::make_linux_notifier();
    EXPECT_FALSE(notifier->notify("t", "b").ok());
}

}  // namespace
}  // namespace fw::facilities
