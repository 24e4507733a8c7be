#include "lib/link_list_reader.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <utility>

#include "fw/bounded_input.hpp"

namespace tovrandel {
namespace {

// ---- Lexing -----------------------------------------------------------------

// Bytes that stand for themselves inside a JSON string.
constexpr std::array<bool, 256> plain_string_bytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0x20; b < 0x80; ++b) plain[b] = b != '"' && b != '\\';
    return plain;
}();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the well-formed UTF-8 sequence that starts s (its lead byte is
// not ASCII), or 0 when there is none.
std::size_t utf8_sequence_length(std::string_view s) {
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

void append_utf8(std::string& out, char32_t code) {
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

// A position in the text with the tokens of JSON. Every reading function
// returns false on failure, after recording the first error and its offset.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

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
            while (pos_ < text_.size() && plain_string_bytes[static_cast<unsigned char>(text_[pos_])]) ++pos_;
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
                const std::size_t length = utf8_sequence_length(text_.substr(pos_));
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
        append_utf8(out, code);
        return true;
    }

    bool hex_unit(char32_t& unit) {
        if (text_.size() - pos_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const int digit = hex_value(text_[pos_++]);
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
        if (c == '-' || is_digit(c)) return skip_number();
        return consume_word("true") || consume_word("false") || consume_word("null") || fail("expected a value");
    }

    bool skip_digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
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

// ---- The three levels: document, list, record ---------------------------------

enum class Field { id, name, path, is_favorite, is_group, link_ids };
constexpr std::array<std::string_view, 6> field_names{"id", "name", "path", "isFavorite", "isGroup", "linkIds"};

bool read_text(Cursor& cursor, std::string& out) {
    std::string_view text;
    if (!cursor.text(text)) return false;
    out.assign(text);
    return true;
}

bool read_text_list(Cursor& cursor, std::vector<std::string>& out) {
    if (cursor.next() != '[') return cursor.fail("expected an array of strings");
    return cursor.read_array([&](std::size_t) { return read_text(cursor, out.emplace_back()); }).has_value();
}

bool read_field(Cursor& cursor, LinkRecord& record, Field field) {
    switch (field) {
    case Field::id: return read_text(cursor, record.id);
    case Field::name: return read_text(cursor, record.name);
    case Field::path: return read_text(cursor, record.path);
    case Field::is_favorite: return cursor.boolean(record.is_favorite);
    case Field::is_group: return cursor.boolean(record.is_group);
    case Field::link_ids: break;
    }
    return read_text_list(cursor, record.link_ids);
}

bool read_record_object(Cursor& cursor, LinkRecord& record) {
    const std::size_t start = cursor.offset();
    std::bitset<field_names.size()> seen;
    const bool read = cursor.read_object([&](std::string_view name) {
        const auto known = std::find(field_names.begin(), field_names.end(), name);
        if (known == field_names.end()) return cursor.skip_value();
        const auto index = static_cast<std::size_t>(known - field_names.begin());
        if (seen[index]) return cursor.fail("repeated member \"" + std::string(*known) + "\"");
        seen[index] = true;
        return read_field(cursor, record, static_cast<Field>(index));
    });
    if (!read) return false;
    if (!seen[static_cast<std::size_t>(Field::name)]) return cursor.fail_at(start, "record without \"name\"");
    if (!seen[static_cast<std::size_t>(Field::path)]) return cursor.fail_at(start, "record without \"path\"");
    return true;
}

// A record written as [id, name, path, isFavorite?, isGroup?, linkIds?].
bool read_record_array(Cursor& cursor, LinkRecord& record) {
    const std::size_t start = cursor.offset();
    const auto count = cursor.read_array([&](std::size_t index) {
        if (index >= field_names.size()) return cursor.fail("record array with more than six values");
        return read_field(cursor, record, static_cast<Field>(index));
    });
    if (!count) return false;
    return *count >= 3 || cursor.fail_at(start, "record array with fewer than three values");
}

bool read_link_item(Cursor& cursor, LinkRecord& record) {
    switch (cursor.next()) {
    case '{': return read_record_object(cursor, record);
    case '[': return read_record_array(cursor, record);
    default: return cursor.fail("expected a record (an object or an array)");
    }
}

bool read_link_item_list(Cursor& cursor, LinkList& list) {
    if (cursor.next() != '[') return cursor.fail("expected the link list (an array)");
    return cursor.read_array([&](std::size_t) { return read_link_item(cursor, list.emplace_back()); }).has_value();
}

// {"links": [...], ...}: other members are skipped.
bool read_document_object(Cursor& cursor, LinkList& list) {
    const std::size_t start = cursor.offset();
    bool seen = false;
    const bool read = cursor.read_object([&](std::string_view name) {
        if (name != "links") return cursor.skip_value();
        if (seen) return cursor.fail("repeated member \"links\"");
        seen = true;
        return read_link_item_list(cursor, list);
    });
    return read && (seen || cursor.fail_at(start, "document without \"links\""));
}

// [[...]]: exactly one element, the list.
bool read_document_array(Cursor& cursor, LinkList& list) {
    const std::size_t start = cursor.offset();
    const auto count = cursor.read_array([&](std::size_t index) {
        return index == 0 ? read_link_item_list(cursor, list)
                          : cursor.fail("document array with more than one element");
    });
    return count && (*count == 1 || cursor.fail_at(start, "empty document array"));
}

bool read_link_data(Cursor& cursor, LinkList& list) {
    switch (cursor.next()) {
    case '{': return read_document_object(cursor, list);
    case '[': return read_document_array(cursor, list);
    default: return cursor.fail("expected '{' or '['");
    }
}

}  // namespace

fw::Result<LinkList> parse_link_data(std::string_view text) {
    Cursor cursor(text);
    LinkList list;
    if (!read_link_data(cursor, list)) return cursor.error();
    cursor.skip_whitespace();
    if (!cursor.at_end()) {
        cursor.fail("unexpected text after the document");
        return cursor.error();
    }
    return list;
}

std::filesystem::path link_list_file(const std::optional<std::filesystem::path>& app_data_dir) {
    const std::filesystem::path name = "links.json";
    if (!app_data_dir || app_data_dir->empty()) return name;
    return *app_data_dir / name;
}

fw::Result<LinkList> load_link_list(const std::optional<std::filesystem::path>& app_data_dir) {
    const auto file = link_list_file(app_data_dir);
    // Regular files only, within the size limit: a FIFO or a device is refused, never waited on.
    auto text = fw::read_regular_file(file);
    if (!text) return fw::err(text.error());
    if (!text->has_value()) return fw::err(file.string() + ": cannot open: no such file");
    auto list = parse_link_data(**text);
    if (!list) return fw::err(file.string() + ": " + list.error());
    return list;
}

}  // namespace tovrandel
