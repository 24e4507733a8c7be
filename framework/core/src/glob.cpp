/*
 * Compiles a glob pattern into tokens and matches whole texts against them. Parsing decides from
 * the position of a run of stars whether it stays inside one component or may cross "/". Matching
 * then moves a set of reachable text positions through the tokens, one token at a time, so it
 * needs no backtracking.
 */
#include "fw/glob.hpp"

#include <algorithm>
#include <utility>

namespace fw {

namespace {

bool starts_component(std::string_view pattern, std::size_t at) { return at == 0 || pattern[at - 1] == '/'; }

}  // namespace

Glob::Glob(std::string pattern, std::vector<Token> tokens)
    : pattern_(std::move(pattern)),
      tokens_(std::move(tokens)),
      literal_(std::all_of(tokens_.begin(), tokens_.end(), [](const Token& t) { return t.kind == Kind::literal; })) {}

Result<Glob> Glob::parse(std::string_view pattern) {
    if (pattern.empty()) return err("empty glob pattern");
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '?') {
            tokens.push_back({Kind::one_char});
            continue;
        }
        if (c != '*') {
            tokens.push_back({Kind::literal, c});
            continue;
        }
        // Without another character after the stars the search gives npos, which min turns into
        // the pattern's end.
        const std::size_t after = std::min(pattern.find_first_not_of('*', i), pattern.size());
        const std::size_t run = after - i;
        if (run > 2) {
            return err("invalid glob pattern \"" + std::string(pattern) + "\": more than two '*' in a row");
        }
        const bool whole = run == 2 && starts_component(pattern, i);
        if (whole && after == pattern.size()) {
            tokens.push_back({Kind::any_run});
        } else if (whole && pattern[after] == '/') {
            tokens.push_back({Kind::any_components});
            ++i;  // the "/" belongs to the token
        } else {
            tokens.push_back({Kind::in_component});  // "**" inside a component acts as "*"
        }
        i += run - 1;
    }
    return Glob(std::string(pattern), std::move(tokens));
}

// Runs the tokens over the text once, keeping for every position whether the
// tokens so far can match the text up to it; linear in pattern times text.
bool Glob::matches(std::string_view text) const {
    // Every token is then one pattern character, so comparing the strings gives the same answer.
    if (literal_) return text == pattern_;
    const std::size_t n = text.size();
    std::vector<char> at(n + 1, 0);
    std::vector<char> next(n + 1, 0);
    // Before any token only the empty prefix is matched. Each case below fills all of `next`,
    // which still holds an older row after the swap.
    at[0] = 1;
    for (const Token& token : tokens_) {
        switch (token.kind) {
        case Kind::literal:
        case Kind::one_char:
            next[0] = 0;
            for (std::size_t j = 0; j < n; ++j) {
                const bool fits = token.kind == Kind::literal ? text[j] == token.ch : text[j] != '/';
                next[j + 1] = at[j] && fits;
            }
            break;
        case Kind::in_component:
            next[0] = at[0];
            // at[j] lets the star match nothing; next[j - 1] extends it by one character that is
            // not "/".
            for (std::size_t j = 1; j <= n; ++j) next[j] = at[j] || (next[j - 1] && text[j - 1] != '/');
            break;
        case Kind::any_run:
            next[0] = at[0];
            for (std::size_t j = 1; j <= n; ++j) next[j] = at[j] || next[j - 1];
            break;
        case Kind::any_components: {
            bool reached_before = false;  // some position before j is reached
            for (std::size_t j = 0; j <= n; ++j) {
                next[j] = at[j] || (j > 0 && text[j - 1] == '/' && reached_before);
                reached_before = reached_before || at[j];
            }
            break;
        }
        }
        std::swap(at, next);
        if (std::none_of(at.begin(), at.end(), [](char v) { return v != 0; })) return false;
    }
    // Only the last position counts, so a pattern that fits just the beginning of the text fails.
    return at[n] != 0;
}

}  // namespace fw
