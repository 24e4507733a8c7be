/*
 * Parses version text into three numbers plus pre-release and build parts, and writes it back.
 * SemVer::parse cuts parts off the end, first the build and then the pre-release, and reads the
 * remaining core number by number. Identifier lists are validated but kept as text.
 */
#include <algorithm>
#include <cctype>
#include <charconv>

#include "fw/config.hpp"

namespace fw {
namespace {

bool all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c); });
}

bool leading_zero(std::string_view digits) { return digits.size() > 1 && digits.front() == '0'; }

Result<std::uint64_t> parse_number(std::string_view part, std::string_view text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that is no digit and reports overflow in ec, so
    // "12x" fails on end and "99999999999999999999" on ec. An empty part fails all_digits, and
    // "01" is refused while "0" passes.
    if (!all_digits(part) || leading_zero(part) || ec != std::errc{} || end != part.data() + part.size()) {
        return err("invalid number \"" + std::string(part) + "\" in version \"" + std::string(text) + "\"");
    }
    return value;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; numeric pre-release
// identifiers take no leading zero.
bool valid_identifiers(std::string_view list, bool numeric_without_leading_zero) {
    auto identifier_char = [](unsigned char c) { return std::isalnum(c) || c == '-'; };
    std::size_t start = 0;
    while (true) {
        // Without another dot the end is clamped to the list size, which makes this the last
        // identifier. An empty list, a doubled dot or a trailing dot leaves an empty identifier
        // and is refused.
        const auto end = std::min(list.find('.', start), list.size());
        const auto identifier = list.substr(start, end - start);
        if (identifier.empty() || !std::ranges::all_of(identifier, identifier_char)) return false;
        // As a pre-release "alpha.01" fails, but "01a" passes because it is not all digits. Build
        // parts are checked without this rule.
        if (numeric_without_leading_zero && all_digits(identifier) && leading_zero(identifier)) return false;
        if (end == list.size()) return true;
        start = end + 1;
    }
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
    SemVer version;
    std::string_view core = text;
    // The build goes first because it may contain a dash: in 1.0.0+a-b the dash belongs to the
    // build, not to a pre-release.
    if (auto plus = core.find('+'); plus != std::string_view::npos) {
        version.build = core.substr(plus + 1);
        core = core.substr(0, plus);
        if (!valid_identifiers(version.build, false)) {
            return err("invalid build part in version \"" + std::string(text) + "\"");
        }
    }
    // Splits at the first dash, so 1.0.0-a-b has the pre-release "a-b".
    if (auto dash = core.find('-'); dash != std::string_view::npos) {
        version.pre = core.substr(dash + 1);
        core = core.substr(0, dash);
        if (!valid_identifiers(version.pre, true)) {
            return err("invalid pre-release part in version \"" + std::string(text) + "\"");
        }
    }
    std::uint64_t* numbers[] = {&version.major, &version.minor, &version.patch};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto end = i < 2 ? core.find('.', start) : core.size();
        if (end == std::string_view::npos) {
            return err("version \"" + std::string(text) + "\" needs major.minor.patch");
        }
        auto number = parse_number(core.substr(start, end - start), text);
        if (!number) return err(number.error());
        *numbers[i] = *number;
        start = end + 1;
    }
    return version;
}

std::string SemVer::to_string() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    // Empty means the part was absent, since parse refuses a bare '-' or '+'.
    if (!pre.empty()) out += "-" + pre;
    if (!build.empty()) out += "+" + build;
    return out;
}

}  // namespace fw
