// The program as the user starts it: window `main`, its page, and the command channel.

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

using e2e::Host;
using nlohmann::json;

TEST(Startup, ShowsWindowMainWithItsPage) {
    Host host;
    host.wait_for_page();
    json window = host.window_state();
    EXPECT_EQ(window["title"], "Tovrandel");
    EXPECT_TRUE(window["visible"].get<bool>());
    EXPECT_EQ(window["width"], 820);
    EXPECT_EQ(window["height"], 840);
    EXPECT_EQ(host.eval("return document.title;"), "Tovrandel");
    EXPECT_EQ(host.eval("return document.documentElement.lang;"), "en");
}

TEST(Startup, ArgumentsChangeNothing) {
    e2e::HostOptions options;
    options.arguments = {"--help", "links.json", "-x"};
    Host host(std::move(options));
    host.wait_for_page();
    EXPECT_EQ(host.window_state()["title"], "Tovrandel");
}

TEST(Startup, ServesNoContentSecurityPolicy) {
    Host host;
    host.wait_for_page();
    json found = host.eval(R"js(
        const response = await fetch('/');
        return { csp: response.headers.get('Content-Security-Policy'), type: response.headers.get('Content-Type'),
                 body: (await response.text()).includes('<title>Tovrandel</title>') };)js");
    EXPECT_TRUE(found["csp"].is_null());
    EXPECT_TRUE(found["body"].get<bool>());
}

TEST(CommandChannel, AnswersUnknownAndRefusedCommands) {
    Host host;
    host.wait_for_page();
    auto failure_of = [&](const std::string& call) {
        return host.eval("try { await " + call + "; return 'resolved'; } catch (e) { return String(e); }");
    };
    const auto invoke = std::string("window.__TOVRANDEL_IPC__.invoke");
    EXPECT_EQ(failure_of(invoke + "('Launch_link', {path: 'x'})"), "Command Launch_link not found");
    EXPECT_EQ(failure_of(invoke + "('launch_link ', {path: 'x'})"), "Command launch_link  not found");
    EXPECT_EQ(failure_of(invoke + "('plugin:window|set_title', {title: 'x'})"),
              "Command plugin:window|set_title not allowed by ACL");
    EXPECT_EQ(failure_of(invoke + "('plugin:nothing|here', {})"), "Command plugin:nothing|here not allowed by ACL");
}

}  // namespace
