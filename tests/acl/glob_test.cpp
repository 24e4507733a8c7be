/*
 * Fixes the matching rules of fw::Glob with a table of pattern, text and expected answer, each row
 * run as its own test, and separately checks which patterns the parser refuses. The scope and
 * window patterns used elsewhere in the ACL tables depend on these rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "fw/glob.hpp"

namespace {

struct Case {
    const char* pattern;
    std::string text;
    bool matches;
};

class GlobMatch : public testing::TestWithParam<Case> {};

TEST_P(GlobMatch, MatchesAsPathGlob) {
    const auto& c = GetParam();
    auto glob = fw::Glob::parse(c.pattern);
    ASSERT_TRUE(glob) << glob.error();
    EXPECT_EQ(glob->matches(c.text), c.matches) << c.pattern << " vs " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, GlobMatch,
    testing::Values(
        // labels
        Case{"main", "main", true}, Case{"main", "main2", false}, Case{"main", "mai", false}, Case{"main", "", false},
        Case{"Main", "main", false}, Case{"win-?", "win-1", true}, Case{"win-?", "win-", false},
        Case{"win-?", "win-/", false}, Case{"*", "settings", true},
        // every path
        Case{"**", "/home/user/links.csv", true}, Case{"**", "", true}, Case{"**", "C:\\Users\\a.csv", true},
        // web addresses
        Case{"http://**", "http://example.com/a/b?c=d", true}, Case{"http://**", "https://example.com", false},
        Case{"http://**", "http:/example.com", false}, Case{"https://**", "https://example.com", true},
        Case{"https://**", "mailto:someone@example.com", false}, Case{"mailto:*", "mailto:someone@example.com", true},
        Case{"http://*", "http://example.com", true}, Case{"http://*", "http://example.com/path", false},
        // base-folder scopes
        Case{"$HOME", "$HOME", true}, Case{"$HOME", "$HOME/a", false}, Case{"$HOME/*", "$HOME/a", true},
        Case{"$HOME/*", "$HOME/a/b", false}, Case{"$HOME/**", "$HOME/a/b", true}, Case{"$HOME/**", "$HOME", false},
        Case{"$HOME/**", "$HOMEX/a", false},
        // "**" between and before components
        Case{"a/**/b", "a/b", true}, Case{"a/**/b", "a/x/y/b", true}, Case{"a/**/b", "a/xb", false},
        Case{"**/b", "b", true}, Case{"**/b", "x/y/b", true}, Case{"**/b", "xb", false},
        // "*" and "**" inside a component stay within it
        Case{"*.json", "links.json", true}, Case{"*.json", "dir/links.json", false}, Case{"a**b", "axxb", true},
        Case{"a**b", "ax/b", false},
        // many stars against a long text stays linear
        Case{"*a*a*a*a*a*a*a*a*b", std::string(20000, 'a'), false}));

// Two stars in a row are the longest run accepted, whether the run stands alone or follows other
// text.
TEST(GlobParse, RejectsEmptyAndOverlongStarRuns) {
    for (const char* bad : {"", "a***", "***"}) {
        auto glob = fw::Glob::parse(bad);
        EXPECT_FALSE(glob) << '"' << bad << '"';
    }
    auto glob = fw::Glob::parse("$APPDATA/**");
    ASSERT_TRUE(glob);
    EXPECT_EQ(glob->pattern(), "$APPDATA/**");
}

}  // namespace
