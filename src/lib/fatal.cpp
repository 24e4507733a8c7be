#include "lib/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tovrandel {

void fatal(std::string_view message, int exit_code, std::source_location where) {
    std::string file = std::filesystem::path(where.file_name()).filename().string();
    // Writes to a closed stream fail quietly.
    std::fprintf(stderr, "fatal error at %s:%u: %.*s\n", file.c_str(), unsigned(where.line()), int(message.size()),
                 message.data());
    std::fflush(nullptr);
    std::exit(exit_code);
}

}  // namespace tovrandel
