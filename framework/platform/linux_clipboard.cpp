// Placeholder until the Linux service is written.
#include "linux_services.hpp"

namespace fw::platform {

std::unique_ptr<Clipboard> make_linux_clipboard() { return nullptr; }

}  // namespace fw::platform
