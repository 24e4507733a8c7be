#include "lib/run.hpp"

#include <cstdlib>

namespace tovrandel {

void run() { std::exit(0); }

}  // namespace tovrandel
