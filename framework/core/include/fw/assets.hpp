#pragma once
// The application's page files: where they come from and how a request path finds one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fw/result.hpp"

namespace fw {

class Assets {
public:
    virtual ~Assets() = default;
    virtual void prepare() {}
    // The file's bytes in a new buffer, or nothing when the key is unknown.
    virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
    // Every key with its bytes as stored.
    virtual void iterate(
        const std::function<void(std::string_view key, std::span<const std::uint8_t> stored)>& visit) const = 0;
    // The content-security digests that apply to the document `html_key`.
    virtual std::vector<std::string> csp_hashes(std::string_view html_key) const = 0;
};

struct EmbeddedAsset {
    std::string_view key;                  // "/" + path in the built page
    std::span<const std::uint8_t> stored;  // Brotli stream
    std::size_t size;                      // decompressed size
};

struct DocumentDigests {
    std::string_view document_key;
    std::span<const std::string_view> digests;
};

// Views onto generated constant data; `entries` are sorted by key in byte order.
struct EmbeddedAssetTable {
    std::span<const EmbeddedAsset> entries;
    std::span<const std::string_view> script_digests;  // "'sha256-…'" per script, in key order
    std::span<const DocumentDigests> document_digests;
};

class EmbeddedAssets final : public Assets {
public:
    explicit EmbeddedAssets(const EmbeddedAssetTable& table) : table_(table) {}

    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
    void iterate(
        const std::function<void(std::string_view key, std::span<const std::uint8_t> stored)>& visit) const override;
    std::vector<std::string> csp_hashes(std::string_view html_key) const override;

    // The entry stored under exactly `key`, without allocating.
    const EmbeddedAsset* find(std::string_view key) const;

private:
    EmbeddedAssetTable table_;
};

struct AssetResponse {
    std::string key;
    std::vector<std::uint8_t> bytes;
    std::string mime_type;
};

// Content type for a key, chosen by its extension.
std::string_view asset_mime_type(std::string_view key);

// Percent-decodes `text`; escapes that are not two hex digits stay as they are, and the
// result is made valid UTF-8 by replacing broken sequences with U+FFFD.
std::string percent_decode_path(std::string_view text);

// Finds the file for a path of the application's origin: the path itself, then with
// ".html", then with "/index.html", then the entry document "index.html".
Result<AssetResponse> resolve_asset_request(const Assets& assets, std::string_view request_path);

}  // namespace fw
