#pragma once
// A cursor over a JSON text that reads it token by token, for readers of one document shape:
// strings view the text where they can, containers count against a nesting allowance, and
// values of no interest are skipped without recursion. For the unit of one reader: its contents
// have internal linkage, so that the compiler folds the cursor into the grammar, which the reader's
// speed depends on.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/percent_decoding.hpp"
#include "fw/result.hpp"

namespace tovrandel {
namespace {
namespace json_detail {

// Bytes that stand for themselves inside a JSON string.
inline constexpr std::array<bool, 256> plain_string_bytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0x20; b < 0x80; ++b) plain[b] = b != '"' && b != '\\';
    return plain;
}();

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the well-formed UTF-8 sequence that starts s (its lead byte is
// not ASCII), or 0 when there is none.
inline std::size_t utf8_sequence_length(std::string_view s) {
    const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned lead = byte(0);
    unsigned low = 0x80, high = 0xBF;  // range of the second byte
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

inline void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace json_detail

// A position in the text with the tokens of JSON. Every reading function
// returns false on failure, after recording the first error and its offset.
class JsonCursor {
public:
    explicit JsonCursor(std::string_view text) : text_(text) {}

    std::size_t offset() const { return pos_; }
    bool at_end() const { return pos_ == text_.size(); }

    void skip_whitespace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++pos_;
        }
    }

    // The byte that starts the next token, or '\0' at the end of the text.
    char next() {
        skip_whitespace();
        return at_end() ? '\0' : text_[pos_];
    }

    bool fail(std::string_view what) { return fail_at(pos_, what); }

    bool fail_at(std::size_t offset, std::string_view what) {
        if (error_.empty()) {
            error_.assign(what);
            error_ += offset == text_.size() ? " at the end of the text" : " at byte " + std::to_string(offset);
        }
        return false;
    }

    fw::Error error() const { return fw::err(error_); }

    // A string value; `out` stays valid until the next string is read.
    bool text(std::string_view& out) {
        if (next() != '"') return fail("expected a string");
        return string(value_buffer_, out);
    }

    bool boolean(bool& out) {
        next();
        if (consume_word("true")) {
            out = true;
        } else if (consume_word("false")) {
            out = false;
        } else {
            return fail("expected true or false");
        }
        return true;
    }

    // Reads the object whose '{' is next; on_member(name) reads or skips the
    // value of each member, in the order in which they stand.
    template <class OnMember>
    bool read_object(OnMember&& on_member) {
        if (!enter()) return false;
        ++pos_;
        if (!consume_token('}')) {
            do {
                std::string_view name;
                if (!member_name(name) || !on_member(name)) return false;
            } while (consume_token(','));
            if (!consume_token('}')) return fail("expected ',' or '}'");
        }
        leave();
        return true;
    }

    // Reads the array whose '[' is next; on_element(index) reads each element.
    // Gives the number of elements.
    template <class OnElement>
    std::optional<std::size_t> read_array(OnElement&& on_element) {
        if (!enter()) return std::nullopt;
        ++pos_;
        std::size_t count = 0;
        if (!consume_token(']')) {
            do {
                if (!on_element(count++)) return std::nullopt;
            } while (consume_token(','));
            if (!consume_token(']')) {
                fail("expected ',' or ']'");
                return std::nullopt;
            }
        }
        leave();
        return count;
    }

    // Skips one well-formed value of any kind. Its depth is unbounded and not
    // counted against the nesting allowance, so it is walked without recursion.
    bool skip_value() {
        std::vector<bool> open;  // the containers entered, true for an object
        std::string_view ignored;
        do {
            const char c = next();
            if (c == '{' || c == '[') {
                ++pos_;
                if (!consume_token(c == '{' ? '}' : ']')) {
                    open.push_back(c == '{');
                    if (c == '{' && !member_name(ignored)) return false;
                    continue;
                }
            } else if (!skip_scalar()) {
                return false;
            }
            while (!open.empty() && !consume_token(',')) {
                if (!consume_token(open.back() ? '}' : ']')) {
                    return fail(open.back() ? "expected ',' or '}'" : "expected ',' or ']'");
                }
                open.pop_back();
            }
            if (!open.empty() && open.back() && !member_name(ignored)) return false;
        } while (!open.empty());
        return true;
    }

private:
    // Containers read into lower the allowance; at zero the parse fails.
    static constexpr int nesting_allowance = 128;

    bool enter() { return --allowance_ > 0 || fail("nesting too deep"); }
    void leave() { ++allowance_; }

    bool consume(char c) {
        if (at_end() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    bool consume_token(char c) {
        skip_whitespace();
        return consume(c);
    }

    bool consume_word(std::string_view word) {
        if (!text_.substr(pos_).starts_with(word)) return false;
        pos_ += word.size();
        return true;
    }

    // A member name (unescaped) and the colon after it.
    bool member_name(std::string_view& name) {
        if (next() != '"') return fail("expected a member name");
        if (!string(name_buffer_, name)) return false;
        return consume_token(':') || fail("expected ':'");
    }

    // The string whose opening quote is at the position. Without escapes `out`
    // views the text; otherwise it views `buffer`, which holds the unescaped string.
    bool string(std::string& buffer, std::string_view& out) {
        const std::size_t start = ++pos_;
        std::size_t copied = start;  // the text before this is in the buffer
        bool escaped = false;
        for (;;) {
            while (pos_ < text_.size() && json_detail::plain_string_bytes[static_cast<unsigned char>(text_[pos_])]) {
                ++pos_;
            }
            if (at_end()) return fail_at(start - 1, "unterminated string");
            const auto b = static_cast<unsigned char>(text_[pos_]);
            if (b == '"') {
                if (escaped) {
                    buffer.append(text_.substr(copied, pos_ - copied));
                    out = buffer;
                } else {
                    out = text_.substr(start, pos_ - start);
                }
                ++pos_;
                return true;
            }
            if (b == '\\') {
                if (!escaped) buffer.clear();
                escaped = true;
                buffer.append(text_.substr(copied, pos_ - copied));
                if (!unescape(buffer)) return false;
                copied = pos_;
            } else if (b < 0x20) {
                return fail("control character in string");
            } else {
                const std::size_t length = json_detail::utf8_sequence_length(text_.substr(pos_));
                if (length == 0) return fail("invalid UTF-8");
                pos_ += length;
            }
        }
    }

    // The escape whose backslash is at the position, appended to `out`.
    bool unescape(std::string& out) {
        const std::size_t start = pos_++;
        if (at_end()) return fail_at(start, "unterminated string");
        const char c = text_[pos_++];
        switch (c) {
        case '"':
        case '\\':
        case '/': out += c; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': return unicode_escape(start, out);
        default: return fail_at(start, "invalid escape");
        }
    }

    // The four hex digits of a \u escape, and its low half when it is a surrogate pair.
    bool unicode_escape(std::size_t start, std::string& out) {
        char32_t code = 0;
        if (!hex_unit(code)) return fail_at(start, "invalid \\u escape");
        if (code >= 0xDC00 && code <= 0xDFFF) return fail_at(start, "unpaired surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low = 0;
            if (!consume('\\') || !consume('u')) return fail_at(start, "unpaired surrogate");
            if (!hex_unit(low)) return fail_at(start, "invalid \\u escape");
            if (low < 0xDC00 || low > 0xDFFF) return fail_at(start, "unpaired surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        json_detail::append_utf8(out, code);
        return true;
    }

    bool hex_unit(char32_t& unit) {
        if (text_.size() - pos_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const int digit = fw::hex_digit_value(text_[pos_++]);
            if (digit < 0) return false;
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    // A string, number, true, false or null.
    bool skip_scalar() {
        const char c = next();
        std::string_view ignored;
        if (c == '"') return string(value_buffer_, ignored);
        if (c == '-' || json_detail::is_digit(c)) return skip_number();
        return consume_word("true") || consume_word("false") || consume_word("null") || fail("expected a value");
    }

    bool skip_digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && json_detail::is_digit(text_[pos_])) ++pos_;
        return pos_ > start;
    }

    bool skip_number() {
        const std::size_t start = pos_;
        consume('-');
        bool well_formed = consume('0') || skip_digits();
        if (well_formed && consume('.')) well_formed = skip_digits();
        if (well_formed && (consume('e') || consume('E'))) {
            if (!consume('+')) consume('-');
            well_formed = skip_digits();
        }
        return well_formed || fail_at(start, "malformed number");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int allowance_ = nesting_allowance;
    std::string error_;
    std::string name_buffer_;   // the last member name, when it had escapes
    std::string value_buffer_;  // the last string value, when it had escapes
};

}  // namespace
}  // namespace tovrandel
