#pragma once
// Reads the link list that the page keeps in links.json.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/result.hpp"

namespace tovrandel {

// The six members of a link record that the host reads.
struct LinkRecord {
    std::string id;
    std::string name;
    std::string path;
    bool is_favorite = false;
    bool is_group = false;
    std::vector<std::string> link_ids;

    bool operator==(const LinkRecord&) const = default;
};

using LinkList = std::vector<LinkRecord>;

// Reads one link document from the whole text: {"links": [...]} or [[...]],
// each record an object or an array of its values. Fails on anything else.
fw::Result<LinkList> parse_link_data(std::string_view text);

// The file: data_dir / "links.json", or "links.json" in the current folder
// when data_dir is empty.
std::filesystem::path link_list_file(const std::optional<std::filesystem::path>& app_data_dir);

// Reads the file afresh and parses it; every cause of failure is one failure.
fw::Result<LinkList> load_link_list(const std::optional<std::filesystem::path>& app_data_dir);

}  // namespace tovrandel
