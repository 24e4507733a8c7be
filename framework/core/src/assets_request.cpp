// Answering the web view's requests for paths of the application's own origin.

#include <array>
#include <memory>
#include <utility>

#include <glib.h>

#include "fw/assets.hpp"

namespace fw {
namespace {

constexpr std::string_view kEntryDocument = "index.html";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string make_valid_utf8(std::string_view bytes) {
    const std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
    return valid.get();
}

}  // namespace

std::string percent_decode_path(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return make_valid_utf8(bytes);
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
    for (const auto& [extension, type] : types) {
        if (key.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

Result<AssetResponse> resolve_asset_request(const Assets& assets, std::string_view request_path) {
    if (request_path.ends_with('/')) request_path.remove_suffix(1);
    std::string path = percent_decode_path(request_path);
    if (path.empty()) {
        path = kEntryDocument;
    } else if (path.front() == '/') {
        path.erase(0, 1);
    }

    const std::array<std::string, 4> candidates{
        "/" + path, "/" + path + ".html", "/" + path + "/index.html", "/" + std::string(kEntryDocument)};
    for (const std::string& key : candidates) {
        if (auto bytes = assets.get(key)) {
            return AssetResponse{key, std::move(*bytes), std::string(asset_mime_type(key))};
        }
    }
    return err("asset not found: " + path);
}

}  // namespace fw
