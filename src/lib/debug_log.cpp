#include "lib/debug_log.hpp"

#include <cstdio>
#include <string>

namespace tovrandel {

void write_debug_line(std::string_view text) {
    std::string line(debug_tag);
    line.append(text).push_back('\n');
    // One write per line keeps lines from several threads whole; a missing or closed
    // stream only makes the write fail, which is ignored.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    std::clearerr(stdout);
}

}  // namespace tovrandel
