/*
 * Builds link lists from a counter and joins them into JSON text by hand, in one shape made of
 * objects and one made of arrays. Nothing is escaped, so ids, names and paths must hold no quotes,
 * backslashes or control characters. The separator goes before each item but the first, so no
 * trailing comma arises.
 */
#include "link_documents.hpp"

namespace resilience {
namespace {

std::string quoted(const std::string& text) { return '"' + text + '"'; }

std::string flag(bool value) { return value ? "true" : "false"; }

std::string id_list(const tovrandel::LinkRecord& record, const std::string& separator) {
    std::string out = "[";
    for (std::size_t i = 0; i < record.link_ids.size(); ++i) out += (i ? separator : "") + quoted(record.link_ids[i]);
    return out + "]";
}

}  // namespace

tovrandel::LinkList numbered_links(const std::string& prefix, std::size_t count, std::size_t favourite_every,
                                   std::size_t path_length) {
    tovrandel::LinkList links(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& link = links[i];
        const std::string number = std::to_string(i);
        link.id = prefix + "-" + number;
        link.name = prefix + " " + number;
        link.path = "/srv/" + prefix + "/" + number + "/";
        // The condition keeps the unsigned subtraction from wrapping round; a longer path is left
        // uncut. "/srv/bulk/0/" has 12 bytes, so 84 are added to reach 96.
        if (link.path.size() < path_length) link.path.append(path_length - link.path.size(), 'p');
        // Zero means no favourites and must be tested first, as a remainder by zero is undefined.
        link.is_favorite = favourite_every != 0 && i % favourite_every == 0;
    }
    return links;
}

// Favourites fall on 0, 17,000 and so on up to 153,000. A record with a six-digit number takes
// about 306 bytes in store_document, so the whole comes to some 52 million.
tovrandel::LinkList bulk_links() { return numbered_links("bulk", 170'000, 17'000, 96); }

std::string store_document(const tovrandel::LinkList& links) {
    std::string out = "{\n  \"links\": [";
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto& link = links[i];
        out += i ? ",\n    {\n" : "\n    {\n";
        out += "      \"category\": \"Local\",\n";
        out += "      \"id\": " + quoted(link.id) + ",\n";
        out += "      \"isFavorite\": " + flag(link.is_favorite) + ",\n";
        out += "      \"isGroup\": " + flag(link.is_group) + ",\n";
        out += "      \"isPinned\": false,\n";
        out += "      \"linkIds\": " + id_list(link, ", ") + ",\n";
        out += "      \"name\": " + quoted(link.name) + ",\n";
        out += "      \"path\": " + quoted(link.path) + "\n    }";
    }
    // An empty list closes on the line it opened, as "links": [].
    return out + (links.empty() ? "]\n}" : "\n  ]\n}");
}

std::string array_document(const tovrandel::LinkList& links) {
    std::string out = "[[";
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto& link = links[i];
        out += i ? ",\n[" : "\n[";
        // The values carry no names, so their order alone tells a reader which is which.
        out += quoted(link.id) + "," + quoted(link.name) + "," + quoted(link.path) + "," + flag(link.is_favorite) +
               "," + flag(link.is_group) + "," + id_list(link, ",") + "]";
    }
    return out + "\n]]";
}

}  // namespace resilience
