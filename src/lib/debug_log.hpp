#pragma once
// The host's debug lines on standard output.

#include <string_view>

namespace tovrandel {

// The fixed word that begins every debug line.
inline constexpr std::string_view debug_tag = "DEBUG";

// Writes debug_tag, `text` and a line break; dropped silently without a standard output.
void write_debug_line(std::string_view text);

}  // namespace tovrandel
