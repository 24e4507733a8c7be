#pragma once
// The on-disk form of JSON documents kept by the facilities, and their crash-safe replacement.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/result.hpp"

namespace fw::facilities {

// Pretty JSON: `indent` spaces per level, one member or element per line, members in
// ascending byte order, UTF-8 unescaped but for what JSON requires, no final line break.
Result<std::string> render_json_document(const nlohmann::json& document, int indent);

// The JSON object held by `file`; nullopt when the file does not exist. A file that
// cannot be read, is no regular file, is larger than `max_file_bytes`, is nested deeper than
// `max_json_depth`, cannot be parsed or holds something other than an object is an error; so
// is a symbolic link to a missing file.
Result<std::optional<nlohmann::json>> read_json_document(const std::filesystem::path& file);

// Replaces the contents of `file` so that a crash at any moment leaves either the old
// contents or the new: a temporary file in the same folder is written, flushed to disk
// and renamed over the target. A symbolic link is followed to its target, which must exist;
// a target that is no regular file is refused. Missing folders are created for a path that
// is no link. Temporary files that earlier, killed saves of the same file left behind are
// removed afterwards.
Result<void> replace_file_contents(const std::filesystem::path& file, std::string_view contents);

}  // namespace fw::facilities
