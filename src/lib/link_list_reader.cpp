#include "lib/link_list_reader.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <utility>

#include "fw/bounded_input.hpp"
#include "lib/json_cursor.hpp"

namespace tovrandel {
namespace {

// The link grammar on the JSON cursor: three levels, document, list and record.

enum class Field { id, name, path, is_favorite, is_group, link_ids };
constexpr std::array<std::string_view, 6> field_names{"id", "name", "path", "isFavorite", "isGroup", "linkIds"};

bool read_text(JsonCursor& cursor, std::string& out) {
    std::string_view text;
    if (!cursor.text(text)) return false;
    out.assign(text);
    return true;
}

bool read_text_list(JsonCursor& cursor, std::vector<std::string>& out) {
    if (cursor.next() != '[') return cursor.fail("expected an array of strings");
    return cursor.read_array([&](std::size_t) { return read_text(cursor, out.emplace_back()); }).has_value();
}

bool read_field(JsonCursor& cursor, LinkRecord& record, Field field) {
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

bool read_record_object(JsonCursor& cursor, LinkRecord& record) {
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
bool read_record_array(JsonCursor& cursor, LinkRecord& record) {
    const std::size_t start = cursor.offset();
    const auto count = cursor.read_array([&](std::size_t index) {
        if (index >= field_names.size()) return cursor.fail("record array with more than six values");
        return read_field(cursor, record, static_cast<Field>(index));
    });
    if (!count) return false;
    return *count >= 3 || cursor.fail_at(start, "record array with fewer than three values");
}

bool read_link_item(JsonCursor& cursor, LinkRecord& record) {
    switch (cursor.next()) {
    case '{': return read_record_object(cursor, record);
    case '[': return read_record_array(cursor, record);
    default: return cursor.fail("expected a record (an object or an array)");
    }
}

bool read_link_item_list(JsonCursor& cursor, LinkList& list) {
    if (cursor.next() != '[') return cursor.fail("expected the link list (an array)");
    return cursor.read_array([&](std::size_t) { return read_link_item(cursor, list.emplace_back()); }).has_value();
}

// {"links": [...], ...}: other members are skipped.
bool read_document_object(JsonCursor& cursor, LinkList& list) {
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
bool read_document_array(JsonCursor& cursor, LinkList& list) {
    const std::size_t start = cursor.offset();
    const auto count = cursor.read_array([&](std::size_t index) {
        return index == 0 ? read_link_item_list(cursor, list)
                          : cursor.fail("document array with more than one element");
    });
    return count && (*count == 1 || cursor.fail_at(start, "empty document array"));
}

bool read_link_data(JsonCursor& cursor, LinkList& list) {
    switch (cursor.next()) {
    case '{': return read_document_object(cursor, list);
    case '[': return read_document_array(cursor, list);
    default: return cursor.fail("expected '{' or '['");
    }
}

}  // namespace

fw::Result<LinkList> parse_link_data(std::string_view text) {
    JsonCursor cursor(text);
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
    std::filesystem::path name = "links.json";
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
