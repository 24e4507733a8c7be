#pragma once
// Link lists of any size and the texts of links.json that hold them.

#include <cstddef>
#include <string>

#include "lib/link_list_reader.hpp"

namespace resilience {

// `count` links named "<prefix> <n>" whose paths are padded to `path_length` bytes;
// every `favourite_every`-th one (from the first) is a favourite. Texts are plain ASCII.
tovrandel::LinkList numbered_links(const std::string& prefix, std::size_t count, std::size_t favourite_every,
                                   std::size_t path_length = 24);

// 170,000 links, ten of them favourites, whose store document is some fifty megabytes.
tovrandel::LinkList bulk_links();

// The list as the page's store writes it: {"links": [...]}, eight members per record in
// ascending byte order, two-space indentation.
std::string store_document(const tovrandel::LinkList& links);

// The list as [[...]], each record an array of its six values on one line.
std::string array_document(const tovrandel::LinkList& links);

}  // namespace resilience
