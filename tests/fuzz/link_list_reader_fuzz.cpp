// Any text as links.json. What the reader accepts is JSON, and the records it gives are
// the ones a general JSON reader finds in the same text. That reader refuses numbers too
// large for a double, which the link reader only skips; such texts are not compared.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.hpp"
#include "lib/link_list_reader.hpp"

namespace {

using nlohmann::json;
using tovrandel::LinkRecord;

// A member of a record written as an object, or the value at `index` of one written as an array.
const json* field(const json& item, const char* name, std::size_t index) {
    if (item.is_array()) return index < item.size() ? &item[index] : nullptr;
    auto found = item.find(name);
    return found == item.end() ? nullptr : &*found;
}

// The document as the general reader sees it; nullopt when it cannot hold a number.
std::optional<json> general_reading(std::string_view text) {
    try {
        return json::parse(text);
    } catch (const json::out_of_range&) {
        return std::nullopt;
    } catch (const json::parse_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fuzz::check(false, "accepted text is JSON");
    }
    return std::nullopt;
}

LinkRecord expected_record(const json& item) {
    LinkRecord record;
    if (auto value = field(item, "id", 0)) record.id = value->get<std::string>();
    if (auto value = field(item, "name", 1)) record.name = value->get<std::string>();
    if (auto value = field(item, "path", 2)) record.path = value->get<std::string>();
    if (auto value = field(item, "isFavorite", 3)) record.is_favorite = value->get<bool>();
    if (auto value = field(item, "isGroup", 4)) record.is_group = value->get<bool>();
    if (auto value = field(item, "linkIds", 5)) record.link_ids = value->get<std::vector<std::string>>();
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = tovrandel::parse_link_data(text);
    if (!list) {
        fuzz::check(!list.error().empty(), "a failure has a text");
        return 0;
    }

    const auto document = general_reading(text);
    if (!document) return 0;
    const json& links = document->is_object() ? document->at("links") : document->at(0);
    fuzz::check(links.size() == list->size(), "one record per element of the list");
    for (std::size_t i = 0; i < links.size(); ++i) {
        fuzz::check(expected_record(links[i]) == list.value()[i], "records agree with the JSON reader");
    }
    return 0;
}
