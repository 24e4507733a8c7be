#pragma once

namespace tovrandel {

// Builds the application and runs its event loop; never returns.
[[noreturn]] void run();

}  // namespace tovrandel
