// The program as the user starts it: window `main`, its page, and the command channel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.hpp"

namespace {

using e2e::Host;
using nlohmann::json;

// Copies the stream to its end, since files under /proc report a size of 0 and cannot be read by
// size. A process that has ended meanwhile gives an empty string and no error.
std::string read_proc(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child process of `parent` whose command name is `name`, or -1.
pid_t child_named(pid_t parent, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string id = entry.path().filename().string();
        // Directories with purely numeric names are the processes; the other entries of /proc are
        // skipped.
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_proc(std::stoi(id), "stat");
        // The command name stands in parentheses and may itself hold spaces or brackets, so the
        // fields are taken after the last ")". From "42 (a) b) S 7 1" the rest is " S 7 1", which
        // gives state S and parent 7.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent_id = 0;
        rest >> state >> parent_id;
        // A prefix is compared because the comm file ends with a line break, which an exact
        // comparison would trip over.
        if (parent_id == parent && read_proc(std::stoi(id), "comm").starts_with(name)) return std::stoi(id);
    }
    return -1;
}

bool has_render_node() {
    // With the error argument a missing /dev/dri gives an empty walk and so false, where the other
    // overload would throw.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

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

// Drawn in software, the window's process has no use for a GL driver; the page's own process still
// loads its driver, and the environment it starts with is the program's own.
TEST(Startup, WithoutAGpuTheWindowsProcessLoadsNoGlDriverAndTheEnginesProcessesDo) {
    if (has_render_node()) GTEST_SKIP() << "a GPU render node is present";
    e2e::HostOptions options;
    // A recognisable value, looked for again further down in the environment of the page's
    // process.
    options.environment["GDK_GL"] = "gles";
    Host host(std::move(options));
    host.wait_for_page();
    // The maps file lists each library mapped into the process, so a driver shows up there by its
    // file name once it is loaded.
    const std::string maps = read_proc(host.pid(), "maps");
    EXPECT_EQ(maps.find("_dri.so"), std::string::npos);
    EXPECT_EQ(maps.find("libLLVM"), std::string::npos);

    // The kernel keeps only 15 characters of a command name, so this is the cut form of
    // WebKitWebProcess.
    const pid_t web = child_named(host.pid(), "WebKitWebProces");
    ASSERT_GT(web, 0);
    EXPECT_NE(read_proc(web, "maps").find("_dri.so"), std::string::npos);
    std::string environment = read_proc(web, "environ");
    // Entries in environ end with a NUL byte. With line breaks in their place, the search below
    // matches a whole entry and not the tail of a longer name or the start of a longer value.
    std::replace(environment.begin(), environment.end(), '\0', '\n');
    EXPECT_NE(environment.find("\nGDK_GL=gles\n"), std::string::npos);
    EXPECT_EQ(environment.find("__EGL_VENDOR_LIBRARY_FILENAMES="), std::string::npos);
}

TEST(Startup, ArgumentsChangeNothing) {
    e2e::HostOptions options;
    // An option, a file name and an unknown switch: none may print help, open something or stop
    // the start.
    options.arguments = {"--help", "links.json", "-x"};
    Host host(std::move(options));
    host.wait_for_page();
    EXPECT_EQ(host.window_state()["title"], "Tovrandel");
}

TEST(Startup, ServesNoContentSecurityPolicy) {
    Host host;
    host.wait_for_page();
    // The page fetches its own address, so these are the headers the program really serves.
    // headers.get gives null for a header that is absent.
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
    // Turns both outcomes into text the test can compare: the word "resolved", or the rejection as
    // a string. A command that wrongly succeeds therefore shows up as a mismatch.
    auto failure_of = [&](const std::string& call) {
        return host.eval("try { await " + call + "; return 'resolved'; } catch (e) { return String(e); }");
    };
    const auto invoke = std::string("window.__TOVRANDEL_IPC__.invoke");
    // Names are matched exactly: a capital letter or a trailing space makes an unknown command. In
    // the second message the two blanks are the one from the name and the one before "not".
    EXPECT_EQ(failure_of(invoke + "('Launch_link', {path: 'x'})"), "Command Launch_link not found");
    EXPECT_EQ(failure_of(invoke + "('launch_link ', {path: 'x'})"), "Command launch_link  not found");
    // Names with the "plugin:" prefix get the ACL answer, and a plugin that does not exist gets
    // the same wording as a refused command.
    EXPECT_EQ(failure_of(invoke + "('plugin:window|set_title', {title: 'x'})"),
              "Command plugin:window|set_title not allowed by ACL");
    EXPECT_EQ(failure_of(invoke + "('plugin:nothing|here', {})"), "Command plugin:nothing|here not allowed by ACL");
}

}  // namespace
