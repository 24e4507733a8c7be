#pragma once
// Factories of the Linux implementations of the operating-system services.

#include <memory>

#include "fw/services.hpp"

namespace fw::platform {

std::unique_ptr<Opener> make_linux_opener();
std::unique_ptr<Terminal> make_linux_terminal();
std::unique_ptr<Notifier> make_linux_notifier();
std::unique_ptr<FileDialogs> make_linux_file_dialogs();
std::unique_ptr<Clipboard> make_linux_clipboard();

}  // namespace fw::platform
