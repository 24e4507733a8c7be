// Placeholder until the Linux service is written.
#include "linux_services.hpp"

namespace fw::platform {

std::unique_ptr<Opener> make_linux_opener() { return nullptr; }

}  // namespace fw::platform
