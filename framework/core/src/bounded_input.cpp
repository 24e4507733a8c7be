/*
 * Reads files and JSON within fixed limits and turns input that breaks them into error results.
 * parse_bounded_json measures nesting on the raw text before the parser runs, while
 * check_json_depth measures a value that is already built. read_regular_file checks type and size
 * on the open descriptor and enforces the limit again as the bytes arrive.
 */
#include "fw/bounded_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace fw {
namespace {

std::string depth_error() { return "nested deeper than " + std::to_string(max_json_depth) + " levels"; }

Error read_error(const std::filesystem::path& file, const std::string& why) {
    return err("cannot read " + file.string() + ": " + why);
}

// Closes the descriptor on each return path. A negative one, left by a failed open, is skipped.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Counts brackets outside strings without requiring valid JSON; for [{"a":"]"}] the result is 2.
// Past stop_above it returns at once, so the result then only tells that the limit was exceeded,
// not the full depth.
std::size_t json_text_depth(std::string_view text, std::size_t stop_above) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        switch (c) {
        case '"': in_string = true; break;
        case '[':
        case '{':
            if (++depth > deepest && (deepest = depth) > stop_above) return deepest;
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

std::size_t json_value_depth(const nlohmann::json& value, std::size_t stop_above) {
    // An explicit stack replaces recursion, so a deep value cannot exhaust the call stack. Each
    // pair holds a node and the depth of its parent; a scalar root gives 0.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        if (++depth > deepest && (deepest = depth) > stop_above) return deepest;
        for (const auto& child : *node) {
            // Scalars are not queued, so a long array of numbers costs no stack entries.
            if (child.is_structured()) pending.emplace_back(&child, depth);
        }
    }
    return deepest;
}

Result<nlohmann::json> parse_bounded_json(std::string_view text) {
    if (json_text_depth(text) > max_json_depth) return err(depth_error());
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // also a number too large for a double
        return err(e.what());
    }
}

Result<void> check_json_depth(const nlohmann::json& value) {
    if (json_value_depth(value) > max_json_depth) return err("the value is " + depth_error());
    return {};
}

Result<void> refuse_nul(std::string_view text, std::string_view what) {
    if (text.find('\0') != std::string_view::npos) return err("the " + std::string(what) + " holds a NUL character");
    return {};
}

Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& file, std::size_t limit) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is checked after opening, on the
    // descriptor, so the file examined is the file read.
    Descriptor fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (fd.fd < 0) {
        // A missing file is a success with an empty optional, which differs from an empty file,
        // returned as an empty string.
        if (errno == ENOENT) return std::optional<std::string>{};
        return read_error(file, std::generic_category().message(errno));
    }
    struct stat info {};
    if (::fstat(fd.fd, &info) != 0) return read_error(file, std::generic_category().message(errno));
    if (!S_ISREG(info.st_mode)) return read_error(file, "it is not a regular file");
    const std::string too_large = "it is larger than " + std::to_string(limit >> 20) + " MiB";
    if (static_cast<std::size_t>(info.st_size) > limit) return read_error(file, too_large);

    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            // A signal interrupted the read before any data came, so it is simply repeated.
            if (errno == EINTR) continue;
            return read_error(file, std::generic_category().message(errno));
        }
        // Tested before appending, so text never exceeds the limit; a file of exactly limit bytes
        // passes.
        if (text.size() + static_cast<std::size_t>(count) > limit)
            return read_error(file, too_large);  // grew meanwhile
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return std::optional<std::string>(std::move(text));
}

}  // namespace fw
