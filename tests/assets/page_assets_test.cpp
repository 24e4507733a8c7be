// The real page as compiled into the program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_files.hpp"
#include "config/page_assets.hpp"

namespace {

// The key lists are compared as sequences, so a missing file, an extra one or a different order
// fails. That check is fatal, and the contents are compared only once the keys are known to match.
TEST(PageAssets, EveryBuiltFileIsEmbeddedAndDecompressesToItself) {
    const auto files = asset_files::read_folder(PAGE_DIR);
    const auto assets = tovrandel::config::page_assets();
    std::vector<std::string> keys;
    assets.iterate([&](std::string_view key, std::span<const std::uint8_t>) { keys.emplace_back(key); });
    std::vector<std::string> built;
    for (const auto& [key, bytes] : files) built.push_back(key);
    ASSERT_EQ(keys, built);
    for (const auto& [key, bytes] : files) EXPECT_EQ(assets.get(key), bytes) << key;
}

TEST(PageAssets, ScriptDigestsFollowTheScriptsInKeyOrder) {
    const auto assets = tovrandel::config::page_assets();
    std::vector<std::string> expected;
    assets.iterate([&](std::string_view key, std::span<const std::uint8_t> stored) {
        // The expected digests are worked out from the decompressed scripts, not the stored
        // streams, because a browser hashes the text it receives. `iterate` supplies the order,
        // and the suffix test is case-sensitive.
        if (key.ends_with(".js")) expected.push_back(asset_files::quoted_sha256(asset_files::brotli_decode(stored)));
    });
    // Without this check a page with no scripts would compare two empty lists and pass.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(assets.csp_hashes("/index.html"), expected);
}

TEST(PageAssets, LogoAndFaviconShareStoredBytesAndAreServedIdentical) {
    const auto assets = tovrandel::config::page_assets();
    ASSERT_TRUE(assets.find("/logo.svg") && assets.find("/favicon.svg"));
    EXPECT_EQ(assets.find("/logo.svg")->stored.data(), assets.find("/favicon.svg")->stored.data());
    // Equal addresses say nothing about how the files are served, so both keys also go through
    // request resolution. The type must come out as SVG, though the bytes are shared between two
    // keys.
    const auto logo = fw::resolve_asset_request(assets, "/logo.svg");
    const auto favicon = fw::resolve_asset_request(assets, "/favicon.svg");
    ASSERT_TRUE(logo.ok() && favicon.ok());
    EXPECT_EQ(logo->bytes, favicon->bytes);
    EXPECT_EQ(favicon->mime_type, "image/svg+xml");
}

TEST(PageAssets, EntryDocumentAnswersTheRootAndClientRoutes) {
    const auto assets = tovrandel::config::page_assets();
    // Paths that name no file still answer with the entry document: "/settings" stands for a
    // client route, "/Index.html" differs from the key in case, and "/../index.html" has a parent
    // step. The response reports the key that was served, "/index.html", not the path that was
    // asked for.
    for (const char* path : {"/", "/index.html", "/settings", "/Index.html", "/../index.html"}) {
        const auto response = fw::resolve_asset_request(assets, path);
        ASSERT_TRUE(response.ok()) << path;
        EXPECT_EQ(response->key, "/index.html") << path;
        EXPECT_EQ(response->mime_type, "text/html") << path;
        const std::string html(response->bytes.begin(), response->bytes.end());
        EXPECT_NE(html.find("<title>Tovrandel</title>"), std::string::npos);
        EXPECT_NE(html.find("href=\"/favicon.svg\""), std::string::npos);
    }
}

}  // namespace
