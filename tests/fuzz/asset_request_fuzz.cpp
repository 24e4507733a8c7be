// Any request path against a small embedded page: the answer is always one of its files,
// with the content type of that file's name.

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fixture_assets.hpp"
#include "fuzz_check.hpp"
#include "fw/assets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fw::EmbeddedAssets assets = fixture::fixture_assets();
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    const std::string decoded = fw::percent_decode_path(path);
    fuzz::check(g_utf8_validate(decoded.data(), static_cast<gssize>(decoded.size()), nullptr),
                "a decoded path is valid UTF-8");

    // The fixture has an entry document, so every path finds a file.
    const auto response = fw::resolve_asset_request(assets, path);
    fuzz::check(response.ok(), "every path is answered");
    const auto stored = assets.get(response->key);
    fuzz::check(stored && *stored == response->bytes, "the answer holds the bytes stored under its key");
    fuzz::check(response->mime_type == fw::asset_mime_type(response->key), "the type follows the key");
    return 0;
}
