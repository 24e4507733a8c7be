#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fw/command.hpp"
#include "fw/services.hpp"
#include "lib/page_commands.hpp"
#include "test_support/recording_services.hpp"
#include "test_support/temp_folder.hpp"

namespace {

using nlohmann::json;

struct Outcome {
    bool handled = false;
    std::optional<fw::Answer> answer;
    std::string output;
};

class PageCommandsTest : public testing::Test {
protected:
    Outcome call(const std::string& command, fw::Payload payload) {
        Outcome outcome;
        fw::Invocation invocation(command, std::move(payload), {}, "main", fw::AppHandle(nullptr),
                                  fw::Responder::to([&](fw::Answer answer) { outcome.answer = std::move(answer); }),
                                  nullptr);
        testing::internal::CaptureStdout();
        outcome.handled = tovrandel::handle_page_command(invocation, services);
        outcome.output = testing::internal::GetCapturedStdout();
        return outcome;
    }

    std::shared_ptr<test_support::CallLog> log = std::make_shared<test_support::CallLog>();
    fw::platform::Services services = test_support::recording_services(log);
};

void expect_null(const Outcome& outcome) {
    ASSERT_TRUE(outcome.handled);
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_EQ(outcome.answer->kind, fw::Answer::Kind::value);
    EXPECT_EQ(outcome.answer->value.dump(), "null");
}

void expect_error(const Outcome& outcome, const std::string& text) {
    ASSERT_TRUE(outcome.handled);
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_EQ(outcome.answer->kind, fw::Answer::Kind::error);
    EXPECT_EQ(outcome.answer->error, text);
}

TEST_F(PageCommandsTest, OtherNamesAreLeftToTheFramework) {
    for (const char* name : {"Launch_link", "LAUNCH_LINK", "launch_link ", " reveal_link", "open_terminal\n",
                             "refresh_tray_menu ", "Refresh_Tray_Menu", "launch", "", "plugin:opener|open_url"}) {
        const Outcome outcome = call(name, json{{"path", "/tmp"}});
        EXPECT_FALSE(outcome.handled) << '"' << name << '"';
        EXPECT_FALSE(outcome.answer.has_value()) << name;
        EXPECT_EQ(outcome.output, "") << name;
    }
    EXPECT_TRUE(log->calls().empty());
}

TEST_F(PageCommandsTest, PathCommandsAnswerNullAndIgnoreOtherMembers) {
    expect_null(call("launch_link", json{{"path", "https://example.com"}, {"extra", {1, 2}}, {"Path", 5}}));
    expect_null(call("reveal_link", json{{"path", "/tmp/a"}, {"rid", 3}}));
    EXPECT_EQ(log->calls(), (std::vector<std::string>{"url https://example.com", "reveal /tmp/a"}));
}

TEST_F(PageCommandsTest, FailuresAnswerTheErrorTextAfterTheDebugLine) {
    log->fail_with("No such file or directory (os error 2)");
    const Outcome launched = call("launch_link", json{{"path", "/nowhere/x"}});
    expect_error(launched, "No such file or directory (os error 2)");
    EXPECT_EQ(launched.output, "DEBUG (Plugin): Launching path: /nowhere/x\n");

    log->fail_with("path doesn't exist");
    const Outcome revealed = call("reveal_link", json{{"path", "/nowhere/x"}});
    expect_error(revealed, "path doesn't exist");
    EXPECT_EQ(revealed.output, "DEBUG (Plugin): Revealing path: /nowhere/x\n");
}

TEST_F(PageCommandsTest, BadArgumentsChangeNothing) {
    const std::pair<fw::Payload, std::string> cases[] = {
        {json::object(), "command CMD missing required key path"},
        {json{{"PATH", "/tmp"}}, "command CMD missing required key path"},
        {fw::Bytes{'/', 't'}, "command CMD expected a value for key path but the IPC call used a bytes payload"},
        {json{{"path", 5}}, "invalid type: integer `5`, expected a borrowed string"},
        {json{{"path", true}}, "invalid type: boolean `true`, expected a borrowed string"},
        {json{{"path", nullptr}}, "invalid type: null, expected a borrowed string"},
        {json{{"path", json::array({"/tmp"})}}, "invalid type: sequence, expected a borrowed string"},
        {json{{"path", json{{"p", "/tmp"}}}}, "invalid type: map, expected a borrowed string"},
    };
    for (const std::string command : {"launch_link", "reveal_link", "open_terminal"}) {
        for (const auto& [payload, reason] : cases) {
            std::string expected_reason = reason;
            if (auto at = expected_reason.find("CMD"); at != std::string::npos) expected_reason.replace(at, 3, command);
            const Outcome outcome = call(command, payload);
            expect_error(outcome, "invalid args `path` for command `" + command + "`: " + expected_reason);
            EXPECT_EQ(outcome.output, "") << command;
        }
    }
    EXPECT_TRUE(log->calls().empty());
}

TEST_F(PageCommandsTest, APathHoldingNulIsRefusedAfterTheDebugLine) {
    using namespace std::string_literals;
    for (const std::string& path : {"/etc/hostname\0.txt"s, "https://a.example/\0x"s, "\0"s}) {
        for (const std::string command : {"launch_link", "reveal_link", "open_terminal"}) {
            const Outcome outcome = call(command, json{{"path", path}});
            expect_error(outcome, "the path holds a NUL character");
            EXPECT_NE(outcome.output, "") << command;
        }
    }
    EXPECT_TRUE(log->calls().empty());
}

TEST_F(PageCommandsTest, LaunchLinkTakesTheWebWayForHttpAndTheSchemeHandlerForOtherAddresses) {
    // "url" is the opener's web-address way, which hands the text to the handler of its scheme.
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.com", "url"},
        {"http://example.com", "url"},
        {"httpd.conf", "url"},
        {"httpx", "url"},
        {"http", "url"},
        {"htt", "path"},
        {"HTTP://EXAMPLE.COM", "url"},
        {"HTTPS://Upper.Example/", "url"},
        {"Http://mixed.example/", "url"},
        {"mailto:someone@example.com", "url"},
        {"file:///tmp", "url"},
        {"svn+ssh://host/repo", "url"},
        {"x-my.app-2:open", "url"},
        {"ab:", "url"},
        {"C:\\data", "path"},  // one character before the colon: a drive
        {"C:/data", "path"},
        {"1ab:x", "path"},  // a scheme begins with a letter
        {"-ab:x", "path"},
        {"my app:x", "path"},  // a blank is no scheme character
        {"ab_c:x", "path"},
        {":ab", "path"},
        {" http://x", "path"},
        {" mailto:x", "path"},
        {"", "path"},
        {"/srv/http", "path"},
        {"/srv/a:b", "path"},
        {"./ab:c", "path"},
        {"notes", "path"},
    };
    for (const auto& [path, way] : cases) {
        log->clear();
        const Outcome outcome = call("launch_link", json{{"path", path}});
        expect_null(outcome);
        EXPECT_EQ(log->calls(), std::vector<std::string>{std::string(way) + " " + path}) << path;
        EXPECT_EQ(outcome.output, std::string("DEBUG (Plugin): Launching path: ") + path + "\n");
    }
}

TEST_F(PageCommandsTest, OpenTerminalStartsAtTheChosenFolder) {
    TempFolder folder("page-commands");
    const auto file = folder.write("sub/b.txt", "x");
    const std::string sub = (folder.path() / "sub").string();
    const std::pair<std::string, std::string> cases[] = {
        {file.string(), sub}, {sub, sub},
        {sub + "/new", sub},  {"notes-that-do-not-exist", "notes-that-do-not-exist"},
        {"/", "/"},           {"https://example.com/page", "https://example.com"},
    };
    for (const auto& [path, target] : cases) {
        log->clear();
        const Outcome outcome = call("open_terminal", json{{"path", path}});
        expect_null(outcome);
        EXPECT_EQ(log->calls(), std::vector<std::string>{"terminal " + target});
        EXPECT_EQ(outcome.output,
                  "DEBUG: Opening terminal at: " + path + "\nDEBUG: target_dir set to: " + target + "\n");
    }
}

TEST_F(PageCommandsTest, OpenTerminalPassesTheSpawnFailureOn) {
    const std::string failure = "Failed to spawn x-terminal-emulator: No such file or directory (os error 2)";
    log->fail_with(failure);
    expect_error(call("open_terminal", json{{"path", "/nowhere/at/all"}}), failure);
    EXPECT_EQ(log->calls(), std::vector<std::string>{"terminal /nowhere/at"});
}

}  // namespace
