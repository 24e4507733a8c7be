/*
 * Runs the opener and shell facilities by command name and JSON arguments, with a recording opener
 * in place of the desktop. Each opener command is given a scope that decides which addresses or
 * paths pass, while the shell's `open` gets no scope and judges the address by its own rule. Most
 * tests check both the outcome and the recorded calls, because an error alone does not show that
 * nothing was opened. A recorded call is a word for the kind followed by the text, such as `path
 * /tmp/a`.
 */
#include <gtest/gtest.h>

#include "fw/acl.hpp"
#include "fw/facilities/opener.hpp"
#include "fw/facilities/shell.hpp"
#include "test_support/recording_services.hpp"

namespace fw::facilities {
namespace {

using nlohmann::json;

// The scopes the main window's capability gives the three commands.
acl::CommandScope url_scope() { return {{json{{"url", "http://**"}}, json{{"url", "https://**"}}}, {}}; }
// The first list admits and the second denies. `**` admits any path here, so a refusal under this
// scope points at the arguments and not at the pattern.
acl::CommandScope path_scope() { return {{json{{"path", "**"}}}, {}}; }

struct UrlCase {
    std::string url;
    bool admitted;
};

TEST(OpenerFacility, OpenUrlIsBoundByItsScope) {
    const std::vector<UrlCase> cases = {
        {"http://example.com", true},
        {"https://example.com/a/b?q=1#f", true},
        {"mailto:x", false},
        {"tel:+123", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps an admitted address from showing up in the calls of
        // the next one.
        test_support::RecordingOpener opener;
        OpenerFacility facility({});
        auto outcome = facility.run(opener, "open_url", {{"url", c.url}}, url_scope());
        EXPECT_EQ(outcome.ok(), c.admitted) << c.url;
        if (c.admitted) {
            // Comparing the whole list shows that the address was opened exactly once and
            // unchanged, with its query and fragment.
            EXPECT_EQ(opener.calls(), std::vector<std::string>{"url " + c.url});
        } else {
            EXPECT_TRUE(opener.calls().empty()) << c.url;
            // Tells a refusal by the scope from an error about the arguments.
            EXPECT_NE(outcome.error().find("Not allowed"), std::string::npos) << outcome.error();
        }
    }
}

TEST(OpenerFacility, AnEmptyOrDenyingScopeAdmitsNothing) {
    test_support::RecordingOpener opener;
    OpenerFacility facility({});
    EXPECT_FALSE(facility.run(opener, "open_path", {{"path", "/tmp/a"}}, acl::CommandScope{}).ok());
    const acl::CommandScope denying{{json{{"path", "**"}}}, {json{{"path", "/secret/**"}}}};
    EXPECT_FALSE(facility.run(opener, "open_path", {{"path", "/secret/key"}}, denying).ok());
    EXPECT_TRUE(facility.run(opener, "open_path", {{"path", "/tmp/a"}}, denying).ok());
    EXPECT_EQ(opener.calls(), std::vector<std::string>{"path /tmp/a"});
}

// `/home/a` is within home_only and `/etc/b` is not. Checking and opening one path at a time would
// reveal `/home/a` before the refusal, so the record has to be empty after the first run.
TEST(OpenerFacility, RevealChecksEveryPathBeforeOpeningAny) {
    test_support::RecordingOpener opener;
    OpenerFacility facility({});
    const acl::CommandScope home_only{{json{{"path", "/home/**"}}}, {}};
    EXPECT_FALSE(facility.run(opener, "reveal_item_in_dir", {{"paths", {"/home/a", "/etc/b"}}}, home_only).ok());
    EXPECT_TRUE(opener.calls().empty());
    EXPECT_TRUE(facility.run(opener, "reveal_item_in_dir", {{"paths", {"/home/a", "/home/b"}}}, path_scope()).ok());
    EXPECT_EQ(opener.calls(), (std::vector<std::string>{"reveal /home/a", "reveal /home/b"}));
}

TEST(OpenerFacility, BadArgumentsAreClearErrors) {
    test_support::RecordingOpener opener;
    OpenerFacility facility({});
    // The host's commands and the facilities read text arguments alike.
    EXPECT_EQ(facility.run(opener, "open_url", json::object(), url_scope()).error(),
              "invalid args `url` for command `plugin:opener|open_url`: command plugin:opener|open_url missing "
              "required key url");
    // The address and path beside `with` are admitted by their scopes, so those two cases fail for
    // `with` itself. An empty list of paths is an error too, not a success that opens nothing.
    const std::vector<std::pair<std::string, json>> cases = {
        {"open_url", json::object()},
        {"open_url", {{"url", 5}}},
        {"open_url", {{"url", "https://a"}, {"with", "firefox"}}},
        {"open_path", {{"path", "/tmp/a"}, {"with", "/bin/sh"}}},
        {"reveal_item_in_dir", {{"paths", json::array()}}},
        {"reveal_item_in_dir", {{"paths", {1}}}},
    };
    for (const auto& [command, args] : cases) {
        EXPECT_FALSE(facility.run(opener, command, args, command == "open_url" ? url_scope() : path_scope()).ok())
            << command << " " << args.dump();
    }
    EXPECT_TRUE(opener.calls().empty());
}

// The `s` suffix keeps the characters after `\0`; a plain literal would end there and send an
// ordinary path. A C interface would likewise stop at the NUL and see `/etc/hostname`, another
// path than the one that was checked.
TEST(OpenerFacility, ATextHoldingNulNeverReachesTheOpener) {
    using namespace std::string_literals;
    test_support::RecordingOpener opener;
    OpenerFacility facility({});
    const std::vector<std::tuple<std::string, json, std::string>> cases = {
        {"open_path", {{"path", "/etc/hostname\0.txt"s}}, "the path holds a NUL character"},
        {"open_url", {{"url", "https://a.example/\0x"s}}, "the address holds a NUL character"},
        {"reveal_item_in_dir", {{"paths", {"/tmp/a", "/etc/hostname\0.txt"s}}}, "the path holds a NUL character"},
    };
    for (const auto& [command, args, error] : cases) {
        auto outcome = facility.run(opener, command, args, command == "open_url" ? url_scope() : path_scope());
        ASSERT_FALSE(outcome.ok()) << command;
        EXPECT_EQ(outcome.error(), error);
    }
    // The shell names its argument `path`, yet the error speaks of an address, as for open_url.
    auto shell = ShellFacility().run(opener, "open", {{"path", "https://a.example/\0x"s}});
    ASSERT_FALSE(shell.ok());
    EXPECT_EQ(shell.error(), "the address holds a NUL character");
    // Also covers the reveal case, where the sound `/tmp/a` stands before the bad path and must
    // not be opened either.
    EXPECT_TRUE(opener.calls().empty());
}

// With default options the script is empty, so the page gets no click listener from the opener.
TEST(OpenerFacility, LinkClickScriptOnlyWhenSwitchedOn) {
    EXPECT_TRUE(OpenerFacility({}).page_script().empty());
    const auto script = OpenerFacility({.link_click_script = true}).page_script();
    EXPECT_NE(script.find("plugin:opener|open_url"), std::string::npos);
    EXPECT_NE(script.find("window.addEventListener('click'"), std::string::npos);
}

TEST(ShellFacility, OpensOnlyWebMailAndTelephoneAddresses) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com", true},
        {"http://example.com/x", true},
        {"mailto:someone@example.com", true},
        {"tel:+81-3-0000", true},
        {"/usr/bin/xterm", false},
        {"xterm -e rm -rf ~", false},
        {"https://example.com; rm -rf ~", false},
        {"https://example.com\n/bin/sh", false},
        {"file:///usr/bin/xterm", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [address, opens] : cases) {
        test_support::RecordingOpener opener;
        auto outcome = ShellFacility().run(opener, "open", {{"path", address}});
        EXPECT_EQ(outcome.ok(), opens) << address;
        EXPECT_EQ(opener.calls().size(), opens ? 1u : 0u) << address;
    }
}

TEST(ShellFacility, RefusesAProgramToOpenWith) {
    test_support::RecordingOpener opener;
    // The address alone would be opened, so the refusal is due to `with`.
    EXPECT_FALSE(ShellFacility().run(opener, "open", {{"path", "https://a.example"}, {"with", "/bin/sh"}}).ok());
    EXPECT_FALSE(ShellFacility().run(opener, "execute", {{"program", "sh"}}).ok());
    EXPECT_TRUE(opener.calls().empty());
}

}  // namespace
}  // namespace fw::facilities
