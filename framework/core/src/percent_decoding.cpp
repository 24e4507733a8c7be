/*
 * Decodes %XX escapes into bytes in one pass, without decoding its own output again: "%2541"
 * becomes "%41".
 */
#include "fw/percent_decoding.hpp"

namespace fw {

std::optional<std::string> percent_decode(std::string_view text, MalformedEscape malformed) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // An escape cut off by the end, such as "%4", counts as malformed and is refused or
            // kept literally.
            const int high = i + 2 < text.size() ? hex_digit_value(text[i + 1]) : -1;
            const int low = high >= 0 ? hex_digit_value(text[i + 2]) : -1;
            if (low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
            if (malformed == MalformedEscape::refuse) return std::nullopt;
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

}  // namespace fw
