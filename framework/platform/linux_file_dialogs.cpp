// Placeholder until the Linux service is written.
#include "linux_services.hpp"

namespace fw::platform {

std::unique_ptr<FileDialogs> make_linux_file_dialogs() { return nullptr; }

}  // namespace fw::platform
