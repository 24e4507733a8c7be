#pragma once
// Hexadecimal digits and the %XX escapes of addresses and encoded URI components.

#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The value of a hexadecimal digit of either case, or -1.
inline int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What becomes of a '%' that two hexadecimal digits do not follow.
enum class MalformedEscape {
    keep,    // stands for itself, as an address's path takes it
    refuse,  // the whole text is refused, as an encoded URI component
};

// The text with each %XX escape turned into its byte; nullopt when a malformed escape is refused.
std::optional<std::string> percent_decode(std::string_view text, MalformedEscape malformed);

}  // namespace fw
