// Answering the web view's requests for paths of the application's own origin.

#include <array>
#include <memory>
#include <utility>

#include <glib.h>

#include "fw/assets.hpp"
#include "fw/percent_decoding.hpp"

namespace fw {
namespace {

constexpr std::string_view kEntryDocument = "index.html";

std::string make_valid_utf8(std::string_view bytes) {
    // GLib returns a fresh allocation that must go back through g_free. The pointer releases it
    // after the text has been copied into the returned string.
    const std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
    return valid.get();
}

}  // namespace

std::string percent_decode_path(std::string_view text) {
    // Repair comes after decoding because escapes can produce byte sequences that are not valid
    // UTF-8 even when the request text was plain ASCII.
    return make_valid_utf8(*percent_decode(text, MalformedEscape::keep));
}

std::string_view asset_mime_type(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain"},
    }};
    // The comparison is case-sensitive, so a key ending in .PNG gets the fallback type.
    for (const auto& [extension, type] : types) {
        if (key.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

Result<AssetResponse> resolve_asset_request(const Assets& assets, std::string_view request_path) {
    // Drops one trailing slash, so /docs/ and /docs lead to the same candidates, and a bare /
    // becomes empty and selects the entry document.
    if (request_path.ends_with('/')) request_path.remove_suffix(1);
    std::string path = percent_decode_path(request_path);
    if (path.empty()) {
        path = kEntryDocument;
    } else if (path.front() == '/') {
        path.erase(0, 1);
    }

    // Order decides which asset wins. For /about the keys are /about, /about.html,
    // /about/index.html and at last /index.html, so an unknown path still receives the entry
    // document and the error below is reached only when that cannot be read either.
    const std::array<std::string, 4> candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                                "/" + std::string(kEntryDocument)};
    for (const std::string& key : candidates) {
        if (auto bytes = assets.get(key)) {
            // The type follows the key that matched, not the request: /about served from
            // /about.html is text/html.
            return AssetResponse{key, std::move(*bytes), std::string(asset_mime_type(key))};
        }
    }
    return err("asset not found: " + path);
}

}  // namespace fw
