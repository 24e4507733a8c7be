/*
 * Gives the asset tests a second source of truth: the files as they are on disk, and decoding and
 * hashing done directly with Brotli and OpenSSL, so that stored assets can be compared with
 * results that do not come from the code under test.
 */
#pragma once
// Helpers that read a page folder from disk and decode stored bytes independently of fw.

#include <brotli/decode.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace asset_files {

using Bytes = std::vector<std::uint8_t>;

// Every regular file under `root`, by key ("/" + relative path).
inline std::map<std::string, Bytes> read_folder(const std::filesystem::path& root) {
    std::map<std::string, Bytes> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        // generic_string writes "/" between folders on every platform, which keeps the keys the
        // same everywhere.
        files["/" + std::filesystem::relative(item.path(), root).generic_string()] = Bytes(
            std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

inline Bytes brotli_decode(std::span<const std::uint8_t> stored) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    Bytes out;
    std::array<std::uint8_t, 4096> chunk{};
    const std::uint8_t* next_in = stored.data();
    std::size_t available_in = stored.size();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // Each turn yields up to 4096 bytes. Input that ends early gives a "needs more input" result,
    // which also leaves the loop.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::uint8_t* next_out = chunk.data();
        std::size_t available_out = chunk.size();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        out.insert(out.end(), chunk.data(), next_out);
    }
    BrotliDecoderDestroyInstance(state);
    // Partial output is replaced by two marker bytes, so a failed decode cannot pass for a shorter
    // file.
    if (result != BROTLI_DECODER_RESULT_SUCCESS) out = {0xde, 0xad};
    return out;
}

inline std::string quoted_sha256(const Bytes& bytes) {
    std::array<unsigned char, 32> digest{};
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr);
    // 32 digest bytes encode to 11 groups of 4, or 44 characters, and EVP_EncodeBlock adds a
    // terminating zero, hence 45.
    std::array<unsigned char, 45> base64{};
    EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digest.size()));
    return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), 44) + "'";
}

}  // namespace asset_files
