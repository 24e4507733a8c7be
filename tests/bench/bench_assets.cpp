// Figures for the real page: key lookup time and decompression throughput.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "config/page_assets.hpp"

// Times two passes over every key of the real page: `find`, which only locates an entry, and
// `get`, which also decompresses it. The key list is collected first, so the timed loops do not
// include the walk through the assets.
int main() {
    using clock = std::chrono::steady_clock;
    const auto assets = tovrandel::config::page_assets();
    std::vector<std::string> keys;
    std::size_t stored_total = 0;
    assets.iterate([&](std::string_view key, std::span<const std::uint8_t> stored) {
        keys.emplace_back(key);
        stored_total += stored.size();
    });

    constexpr int lookup_rounds = 200000;
    std::size_t found = 0;
    auto start = clock::now();
    for (int round = 0; round < lookup_rounds; ++round) {
        for (const std::string& key : keys) found += assets.find(key) != nullptr;
    }
    const double lookup_ns = std::chrono::duration<double, std::nano>(clock::now() - start).count() /
                             (double(lookup_rounds) * keys.size());

    constexpr int decode_rounds = 200;
    std::size_t decoded_total = 0;
    start = clock::now();
    for (int round = 0; round < decode_rounds; ++round) {
        // Each call decompresses the file anew, so repeated rounds measure decoding and not a
        // cached result.
        for (const std::string& key : keys) decoded_total += assets.get(key)->size();
    }
    const double seconds = std::chrono::duration<double>(clock::now() - start).count();

    std::printf("assets: %zu keys, %zu bytes stored, %zu bytes decompressed\n", keys.size(), stored_total,
                decoded_total / decode_rounds);
    // The total is divided by the rounds, so this count equals the number of keys when every
    // lookup succeeded.
    std::printf("lookup: %.1f ns per key (%zu found)\n", lookup_ns, found / lookup_rounds);
    // The rate counts decompressed bytes, not stored ones, with a megabyte taken as 1,000,000
    // bytes.
    std::printf("decompression: %.1f MB/s of output\n", decoded_total / seconds / 1e6);
    return 0;
}
