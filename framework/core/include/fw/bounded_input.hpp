#pragma once
// Limits for input from files and from the page: JSON nesting and file size.
// Every reader of outside JSON checks the depth before parsing, so nothing later (copy, dump,
// compare) recurses deeper than this.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fw/result.hpp"

namespace fw {

// Deepest nesting of arrays and objects accepted anywhere: far beyond any real document,
// far below what a recursive walk of the value can take on an 8 MiB stack.
inline constexpr std::size_t max_json_depth = 512;

// Largest file read whole: far above any real list or settings file.
inline constexpr std::size_t max_file_bytes = std::size_t{256} << 20;

// The deepest nesting of arrays and objects in a JSON text, strings skipped; one pass, no recursion.
// Stops counting once `stop_above` is passed.
std::size_t json_text_depth(std::string_view text, std::size_t stop_above = max_json_depth);

// The nesting depth of a value (a scalar is 0), walked without recursion; stops once `stop_above` is passed.
std::size_t json_value_depth(const nlohmann::json& value, std::size_t stop_above = max_json_depth);

// Parses a JSON text whose nesting stays within `max_json_depth`.
// Errors: "nested deeper than 512 levels", or the parser's own message.
Result<nlohmann::json> parse_bounded_json(std::string_view text);

// "... nested deeper than 512 levels" when the value passes the limit.
Result<void> check_json_depth(const nlohmann::json& value);

// A text holding NUL never becomes a path or an address: the system would use only the part
// before it. Error: "the WHAT holds a NUL character" ("the path ...", "the address ...").
Result<void> refuse_nul(std::string_view text, std::string_view what = "path");

// Reads a regular file whole, after checking its type and size; opening never blocks
// (a FIFO or a device is refused, not waited on). A missing file gives nullopt.
// Errors name the file: "cannot read F: it is not a regular file", "cannot read F: it is larger than 256 MiB".
Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& file,
                                                     std::size_t limit = max_file_bytes);

}  // namespace fw
