// Placeholder until the Linux service is written.
#include "linux_services.hpp"

namespace fw::platform {

std::unique_ptr<Terminal> make_linux_terminal() { return nullptr; }

}  // namespace fw::platform
