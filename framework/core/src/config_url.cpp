/*
 * Parses web addresses, sorts page addresses into application pages, web URLs and other schemes,
 * and turns them back into text. Url::parse takes off the scheme, fragment and query in that
 * order, then splits the rest at the first slash into authority and path. Scheme and host are
 * lowercased for a uniform form; path, query and fragment are kept as written, without decoding
 * escapes.
 */
#include <algorithm>
#include <cctype>
#include <charconv>

#include "fw/config.hpp"

namespace fw {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool valid_scheme(std::string_view scheme) {
    auto scheme_char = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    return !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme.front())) &&
           std::ranges::all_of(scheme, scheme_char);
}

// A registered name, IPv4 address, or bracketed IPv6 address.
bool valid_host(std::string_view host) {
    if (host.starts_with('[')) {
        // For a lone '[' the length wraps round to a huge value, which substr clamps, and the size
        // test below then refuses the host.
        const auto inner = host.substr(1, host.size() - 2);
        return host.size() > 2 && host.ends_with(']') &&
               std::ranges::all_of(inner, [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    }
    constexpr std::string_view allowed_punctuation = "-._~%!$&'()*+,;=";
    return !host.empty() && std::ranges::all_of(host, [&](unsigned char c) {
        return std::isalnum(c) || allowed_punctuation.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

Result<std::uint16_t> parse_port(std::string_view digits, std::string_view text) {
    std::uint16_t port = 0;
    // The 16-bit target makes from_chars report 65536 as out of range. It stops at the 'a' of
    // "80a", which the end test catches, and takes no leading plus sign.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
        return err("invalid port in web address \"" + std::string(text) + "\"");
    }
    return port;
}

// Splits "host[:port]" or "[v6]:port".
Result<void> parse_authority(std::string_view authority, std::string_view text, Url& url) {
    if (authority.find('@') != std::string_view::npos) {
        return err("web address \"" + std::string(text) + "\" carries user information, which is not supported");
    }
    std::size_t host_end = authority.size();
    // An IPv6 address contains colons itself, so a port is looked for only behind the closing
    // bracket. In [::1]:8080 the host keeps its brackets and the port is 8080.
    if (authority.starts_with('[')) {
        host_end = authority.find(']');
        if (host_end == std::string_view::npos) return err("unclosed '[' in web address \"" + std::string(text) + "\"");
        ++host_end;
    } else {
        // Without a colon, find gives npos and the whole authority is the host.
        host_end = std::min(authority.find(':'), authority.size());
    }
    url.host = lower(authority.substr(0, host_end));
    if (url.host.empty()) return err("web address \"" + std::string(text) + "\" has no host");
    if (!valid_host(url.host)) return err("invalid host in web address \"" + std::string(text) + "\"");
    std::string_view rest = authority.substr(host_end);
    if (rest.empty()) return {};
    // Only a bracketed host can get here, as in "[::1]x"; any other host ends at a colon or at the
    // end of the authority.
    if (!rest.starts_with(':'))
        return err("unexpected text after the host in web address \"" + std::string(text) + "\"");
    // A colon with nothing behind it is an error, not an absent port.
    auto port = parse_port(rest.substr(1), text);
    if (!port) return err(port.error());
    url.port = *port;
    return {};
}

}  // namespace

Result<Url> Url::parse(std::string_view text) {
    const auto separator = text.find("://");
    if (separator == std::string_view::npos || !valid_scheme(text.substr(0, separator))) {
        return err("\"" + std::string(text) + "\" is not a web address (scheme://host/path)");
    }
    Url url;
    url.scheme = lower(text.substr(0, separator));
    std::string_view rest = text.substr(separator + 3);

    // The fragment is cut before the query because it may contain '?': in /a?b#c?d the query is
    // "b" and the fragment "c?d". Both go before the search for the path, so a slash inside a
    // query is not taken for its start.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    const auto path_start = std::min(rest.find('/'), rest.size());
    if (auto authority = parse_authority(rest.substr(0, path_start), text, url); !authority) {
        return err(authority.error());
    }
    url.path = rest.substr(path_start);
    if (url.path.empty() && (url.scheme == "http" || url.scheme == "https")) url.path = "/";
    return url;
}

// Text without a valid scheme before its first colon is an application page; that includes
// "docs/a:b", as a slash cannot occur in a scheme. For http and https the address must parse in
// full, so "http:page" is an error, while something like about:blank is kept verbatim.
Result<PageAddress> parse_page_address(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || !valid_scheme(text.substr(0, colon))) {
        return PageAddress{AppPage{std::string(text)}};
    }
    const auto scheme = lower(text.substr(0, colon));
    if (scheme != "http" && scheme != "https") return PageAddress{OtherSchemeAddress{std::string(text)}};
    auto url = Url::parse(text);
    if (!url) return err(url.error());
    return PageAddress{std::move(url).value()};
}

std::string to_string(const PageAddress& address) {
    struct Writer {
        std::string operator()(const AppPage& page) const { return page.path; }
        std::string operator()(const Url& url) const { return url.to_string(); }
        std::string operator()(const OtherSchemeAddress& other) const { return other.address; }
    };
    // std::visit needs a matching overload for each alternative, so a new kind of address must be
    // handled in Writer as well.
    return std::visit(Writer{}, address);
}

std::string Url::to_string() const {
    std::string out = scheme + "://" + host;
    if (port) out += ":" + std::to_string(*port);
    out += path;
    if (!query.empty()) out += "?" + query;
    if (!fragment.empty()) out += "#" + fragment;
    return out;
}

}  // namespace fw
