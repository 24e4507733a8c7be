// How a request path of the application's origin finds its file.

#include <gtest/gtest.h>

#include <string>

#include "fixture_assets.hpp"
#include "fw/assets.hpp"

namespace {

struct Case {
    const char* path;
    const char* key;
    const char* mime_type;
};

// The rows show the candidates for a path: the exact key, the key with ".html", then "index.html"
// inside the folder, and lastly the entry document. Slashes at the end are ignored, and case
// matters. ".." is not resolved, so "/app/../about.html" gets the entry document rather than
// "/about.html".
TEST(ResolveAssetRequest, FindsTheFileOrFallsBackToTheEntryDocument) {
    const auto assets = fixture::fixture_assets();
    const Case cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"//", "/index.html", "text/html"},
        {"/about.html", "/about.html", "text/html"},
        {"/about", "/about.html", "text/html"},
        {"/about/", "/about.html", "text/html"},
        {"/docs", "/docs/index.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"/app/alpha.js", "/app/alpha.js", "text/javascript"},
        {"/a%20b.css", "/a b.css", "text/css"},
        {"/caf%C3%A9.txt", "/café.txt", "text/plain"},
        {"/caf%c3%a9.txt", "/café.txt", "text/plain"},
        {"/version.json", "/version.json", "application/json"},
        {"/favicon.svg", "/favicon.svg", "image/svg+xml"},
        {"/empty.txt", "/empty.txt", "text/plain"},
        // names no file: a client route, a mistyped path, another case, paths out of the table
        {"/links/42", "/index.html", "text/html"},
        {"/abuot", "/index.html", "text/html"},
        {"/ABOUT.html", "/index.html", "text/html"},
        {"/App/alpha.js", "/index.html", "text/html"},
        {"/../about.html", "/index.html", "text/html"},
        {"/app/../about.html", "/index.html", "text/html"},
        {"/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html"},
        {"/caf%E9.txt", "/index.html", "text/html"},
        {"/%zz", "/index.html", "text/html"},
    };
    for (const Case& c : cases) {
        const auto response = fw::resolve_asset_request(assets, c.path);
        // Must succeed before response is dereferenced below; the error text is read only when it
        // does not.
        ASSERT_TRUE(response.ok()) << c.path << ": " << response.error();
        EXPECT_EQ(response->key, c.key) << c.path;
        EXPECT_EQ(response->mime_type, c.mime_type) << c.path;
        // get() returns an optional, so this also fails if the expected key is not in the fixture.
        // An empty file still counts as found, which the "/empty.txt" row covers.
        EXPECT_EQ(response->bytes, assets.get(c.key)) << c.path;
    }
}

// An asset table with nothing in it. Even the entry document is missing, which is the only way for
// the fallback to fail and the error to show.
class NoAssets final : public fw::Assets {
public:
    std::optional<std::vector<std::uint8_t>> get(std::string_view) const override { return std::nullopt; }
    void iterate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>&) const override {}
    std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }
};

// The message carries the path after decoding and without its outer slashes, so "/links/42/" is
// reported as "links/42". An empty path stands for the entry document and is reported under that
// name.
TEST(ResolveAssetRequest, ReportsTheDecodedPathWhenNothingMatches) {
    const NoAssets assets;
    EXPECT_EQ(fw::resolve_asset_request(assets, "/links/42/").error(), "asset not found: links/42");
    EXPECT_EQ(fw::resolve_asset_request(assets, "/a%20b").error(), "asset not found: a b");
    EXPECT_EQ(fw::resolve_asset_request(assets, "/").error(), "asset not found: index.html");
}

// In "%4%" the second "%" is no hex digit, so the text stays as it is. The surrogate row gives
// three replacement characters: ED may not be followed by A0, so it is replaced alone, and A0 and
// 80 are then stray bytes replaced one by one.
TEST(PercentDecodePath, DecodesEscapesAndReplacesInvalidUtf8) {
    const std::pair<const char*, std::string> cases[] = {
        {"/a%2Fb%41", "/a/bA"},
        {"%C3%A9", "é"},
        {"%E6%97%A5%E6%9C%AC", "日本"},
        {"%zz%4%", "%zz%4%"},     // not an escape: kept as written
        {"%E9", "\xEF\xBF\xBD"},  // lone Latin-1 byte
        {"%C3", "\xEF\xBF\xBD"},  // truncated sequence
        {"a%FF%FEb",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
        {"caf\xC3\xA9", "café"},                                // raw UTF-8 passes through
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(fw::percent_decode_path(text), decoded) << text;
}

// Only the part after the last dot decides, so "start.x.js" is a script. A name without an
// extension falls back to the generic binary type.
TEST(AssetMimeType, ByExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/_app/immutable/entry/start.x.js", "text/javascript"},
        {"/_app/immutable/assets/0.x.css", "text/css"},
        {"/index.html", "text/html"},
        {"/_app/version.json", "application/json"},
        {"/favicon.svg", "image/svg+xml"},
        {"/favicon.png", "image/png"},
        {"/favicon.ico", "image/x-icon"},
        {"/README", "application/octet-stream"},
    };
    for (const auto& [key, type] : cases) EXPECT_EQ(fw::asset_mime_type(key), type) << key;
}

}  // namespace
