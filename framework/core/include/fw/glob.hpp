#pragma once
// Path-style glob patterns over labels, paths and web addresses.
//
//   "**"  as a whole component: any run of components ("a/**" matches "a/x/y",
//         "a/**/b" matches "a/b" and "a/x/y/b", "**" matches everything)
//   "*"   any run of characters within one component (never a "/")
//   "?"   one character other than "/"
// Every other character stands for itself; matching is case-sensitive.

#include <string>
#include <string_view>
#include <vector>

#include "fw/result.hpp"

namespace fw {

class Glob {
public:
    // Fails for an empty pattern and for three or more "*" in a row.
    static Result<Glob> parse(std::string_view pattern);

    bool matches(std::string_view text) const;
    const std::string& pattern() const { return pattern_; }

private:
    enum class Kind {
        literal,        // one given character
        one_char,       // "?"
        in_component,   // "*"
        any_run,        // trailing "**": anything, separators included
        any_components  // "**/": nothing, or anything that ends in "/"
    };
    struct Token {
        Kind kind;
        char ch = 0;
    };

    explicit Glob(std::string pattern, std::vector<Token> tokens);

    std::string pattern_;
    std::vector<Token> tokens_;
    bool literal_ = false;  // no wildcard at all: a plain comparison
};

}  // namespace fw
