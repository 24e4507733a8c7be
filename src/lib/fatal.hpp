#pragma once
// Fatal errors: the message, with the place it arose, on standard error, then the end.

#include <source_location>
#include <string_view>

namespace tovrandel {

[[noreturn]] void fatal(std::string_view message, int exit_code = 101,
                        std::source_location where = std::source_location::current());

}  // namespace tovrandel
