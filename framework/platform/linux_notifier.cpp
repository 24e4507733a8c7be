// Placeholder until the Linux service is written.
#include "linux_services.hpp"

namespace fw::platform {

std::unique_ptr<Notifier> make_linux_notifier() { return nullptr; }

}  // namespace fw::platform
