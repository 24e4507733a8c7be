#include "lib/page_commands.hpp"

namespace tovrandel {

bool invoke_handler(fw::Invocation&) { return false; }

fw::Result<void> launch_link(const fw::AppHandle&, const std::string&) { return fw::err("not yet available"); }

}  // namespace tovrandel
