/*
 * Checks the parsers for web addresses and version numbers. Accepted texts are compared field by
 * field and then written back, so parsing and writing are held to the same form; refused texts
 * only have to yield no value.
 */
#include <gtest/gtest.h>

#include "fw/config.hpp"

namespace {

TEST(Url, ParsesItsParts) {
    struct Case {
        std::string text;
        fw::Url expected;
        std::string written;
    };
    // The scheme and host come out in lower case, and a missing path becomes "/" for https but
    // stays empty for socks5. The written form can therefore differ from the input, which is why
    // it has its own column.
    const Case cases[] = {
        {"http://localhost:1420/", {"http", "localhost", 1420, "/", "", ""}, "http://localhost:1420/"},
        {"HTTPS://Example.ORG", {"https", "example.org", std::nullopt, "/", "", ""}, "https://example.org/"},
        {"http://[::1]:8080/a/b?q=1&r=2#top",
         {"http", "[::1]", 8080, "/a/b", "q=1&r=2", "top"},
         "http://[::1]:8080/a/b?q=1&r=2#top"},
        {"socks5://127.0.0.1:1080", {"socks5", "127.0.0.1", 1080, "", "", ""}, "socks5://127.0.0.1:1080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = fw::Url::parse(c.text);
        // The value is read below, so a failed parse has to end the test here, with the parser's
        // error shown.
        ASSERT_TRUE(url) << url.error();
        EXPECT_EQ(*url, c.expected);
        EXPECT_EQ(url->to_string(), c.written);
    }
}

TEST(Url, RejectsWhatIsNotAWebAddress) {
    // 65536 is one more than the highest port, 65535.
    for (std::string text : {"", "localhost:1420", "://host/", "1http://host/", "http:///path", "http://host:/",
                             "http://host:65536/", "http://host:12a/", "http://[::1/", "http://user@host/",
                             "http://host]x/", "http://exa mple.org/", "http://[]/", "http://[::g]/"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fw::Url::parse(text));
    }
}

TEST(SemVer, ParsesCoreAndOptionalParts) {
    struct Case {
        std::string text;
        fw::SemVer expected;
    };
    const Case cases[] = {
        {"0.1.0", {0, 1, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
        {"1.0.0+build.7", {1, 0, 0, "", "build.7"}},
        {"1.0.0-rc-1+0001.sha", {1, 0, 0, "rc-1", "0001.sha"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto version = fw::SemVer::parse(c.text);
        ASSERT_TRUE(version) << version.error();
        EXPECT_EQ(*version, c.expected);
        EXPECT_EQ(version->to_string(), c.text);
    }
}

TEST(SemVer, RejectsMalformedVersions) {
    // A leading zero is refused in the core and in a numeric pre-release part ("1.2.3-01"), yet
    // the build part "0001.sha" is accepted above. A number too long to store is an error and is
    // not cut down.
    for (std::string text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "1.2.3-a..b", "1.2.3+",
                             "1.2.3+a_b", "-1.2.3", "1.2.99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fw::SemVer::parse(text));
    }
}

}  // namespace
