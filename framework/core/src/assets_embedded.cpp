// The asset source compiled into the program.

#include <algorithm>

#include <brotli/decode.h>

#include "fw/assets.hpp"

namespace fw {

const EmbeddedAsset* EmbeddedAssets::find(std::string_view key) const {
    const auto entries = table_.entries;
    // Binary search, so the table must be sorted by key in ascending order. lower_bound yields the
    // first key not less than the wanted one, hence the equality test afterwards.
    const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](const EmbeddedAsset& entry, std::string_view k) { return entry.key < k; });
    return it != entries.end() && it->key == key ? &*it : nullptr;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::get(std::string_view key) const {
    const EmbeddedAsset* entry = find(key);
    if (!entry) return std::nullopt;
    std::vector<std::uint8_t> bytes(entry->size);
    // Passed in as the capacity of the buffer and changed by the decoder to the number of bytes
    // written. A stream that would overrun the recorded size fails, a shorter one is caught by the
    // comparison, and both look like a missing key to the caller.
    std::size_t decoded = bytes.size();
    const auto status = BrotliDecoderDecompress(entry->stored.size(), entry->stored.data(), &decoded, bytes.data());
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry->size) return std::nullopt;
    return bytes;
}

void EmbeddedAssets::iterate(
    const std::function<void(std::string_view key, std::span<const std::uint8_t> stored)>& visit) const {
    // Passes the bytes as stored, still compressed, unlike get.
    for (const EmbeddedAsset& entry : table_.entries) visit(entry.key, entry.stored);
}

std::vector<std::string> EmbeddedAssets::csp_hashes(std::string_view html_key) const {
    // The script digests go out for every document, followed by those recorded for html_key, if
    // there are any.
    std::vector<std::string> hashes(table_.script_digests.begin(), table_.script_digests.end());
    for (const DocumentDigests& document : table_.document_digests) {
        if (document.document_key == html_key)
            hashes.insert(hashes.end(), document.digests.begin(), document.digests.end());
    }
    return hashes;
}

}  // namespace fw
