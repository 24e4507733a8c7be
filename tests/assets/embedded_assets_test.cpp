// The embedder's output for a small fixture folder, read back through EmbeddedAssets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_files.hpp"
#include "fixture_assets.hpp"

namespace {

using asset_files::Bytes;

// The entries gathered here own their key text but only view the compressed bytes, so an entry
// must not outlive the storage that those bytes come from.
struct Stored {
    std::string key;
    std::span<const std::uint8_t> stored;
};

std::vector<Stored> stored_entries(const fw::Assets& assets) {
    std::vector<Stored> entries;
    assets.iterate([&](std::string_view key, std::span<const std::uint8_t> stored) {
        entries.push_back({std::string(key), stored});
    });
    return entries;
}

// The expected keys are in order of raw bytes, not of a locale: a space (0x20) puts "/a b.css"
// before "/about.html", and "Z" (0x5A) puts "/app/Zeta.js" before "/app/alpha.js". A changed
// fixture folder needs this list changed with it.
TEST(EmbeddedAssets, EveryFileIsStoredCompressedUnderItsKeyInByteOrder) {
    const auto files = asset_files::read_folder(FIXTURE_DIR);
    const auto assets = fixture::fixture_assets();
    const auto entries = stored_entries(assets);

    std::vector<std::string> keys;
    for (const auto& entry : entries) {
        keys.push_back(entry.key);
        EXPECT_FALSE(entry.stored.empty()) << entry.key;  // even the empty file is a Brotli stream
        // Decoding the stored stream directly tests the embedder's output, while the next check
        // takes the path through `get`. `files.at` throws for a key that the folder does not have,
        // which fails the test as well.
        EXPECT_EQ(asset_files::brotli_decode(entry.stored), files.at(entry.key)) << entry.key;
        EXPECT_EQ(assets.get(entry.key), files.at(entry.key)) << entry.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"/a b.css", "/about.html", "/app/Zeta.js", "/app/alpha.js", "/café.txt",
                                              "/docs/index.html", "/empty.txt", "/favicon.svg", "/index.html",
                                              "/logo.svg", "/version.json"}));
}

TEST(EmbeddedAssets, IdenticalFilesShareTheirStoredBytes) {
    const auto assets = fixture::fixture_assets();
    const auto logo = assets.find("/logo.svg");
    const auto favicon = assets.find("/favicon.svg");
    ASSERT_TRUE(logo && favicon);
    // Addresses are compared, not contents, because two equal copies would pass a comparison of
    // bytes. The next check shows that files with different contents have addresses of their own.
    EXPECT_EQ(logo->stored.data(), favicon->stored.data());
    EXPECT_NE(assets.find("/about.html")->stored.data(), assets.find("/index.html")->stored.data());
}

TEST(EmbeddedAssets, GetMatchesKeysExactlyAndGivesANewBufferEachCall) {
    const auto assets = fixture::fixture_assets();
    // Each of these is a near miss: no leading slash, other letter case, a cut extension, a
    // trailing slash, or a folder that holds files. "/" is missing too, since the fallback to the
    // entry document belongs to `fw::resolve_asset_request` and not to `get`.
    for (const char* missing : {"", "/", "index.html", "/INDEX.html", "/index.htm", "/index.html/", "/app"}) {
        EXPECT_FALSE(assets.get(missing).has_value()) << missing;
    }
    auto first = assets.get("/about.html");
    const auto second = assets.get("/about.html");
    ASSERT_TRUE(first && second);
    (*first)[0] = 'X';
    // The write went to the first buffer only. The second, fetched before the write, and a third,
    // fetched after it, must both still begin with "<", so neither a shared buffer nor a changed
    // cache would pass.
    EXPECT_EQ(second->front(), '<');
    EXPECT_EQ(assets.get("/about.html")->front(), '<');
}

TEST(EmbeddedAssets, ScriptDigestsAreQuotedSha256OfEachScriptInKeyOrder) {
    const auto assets = fixture::fixture_assets();
    // Worked out with `openssl dgst -sha256 -binary | base64` over the fixture scripts.
    const std::vector<std::string> expected{"'sha256-BF2Q0P0iqdToCljVrliIeb+WGzrFmIoOAaOxjinYcxs='",
                                            "'sha256-55Qb6ooxgAkF2vtsgF7gXwkMZBFjiA8O88/XMvG8htI='"};
    EXPECT_EQ(assets.csp_hashes("/index.html"), expected);
    EXPECT_EQ(assets.csp_hashes("/about.html"), expected);  // no document has digests of its own
    // A SHA-256 digest of 32 bytes takes 44 characters in base64; the prefix "sha256-" adds 7 and
    // the two quotes add 2, which makes 53.
    for (const auto& digest : expected) EXPECT_EQ(digest.size(), 53u);
}

}  // namespace
