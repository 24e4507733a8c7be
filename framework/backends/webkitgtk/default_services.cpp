#include "fw/services.hpp"

#include "linux_services.hpp"

namespace fw::platform {

void complete_with_backend_services(Services& services) {
    if (!services.opener) services.opener = make_linux_opener();
    if (!services.terminal) services.terminal = make_linux_terminal();
    if (!services.notifier) services.notifier = make_linux_notifier();
    if (!services.file_dialogs) services.file_dialogs = make_linux_file_dialogs();
    if (!services.clipboard) services.clipboard = make_linux_clipboard();
}

}  // namespace fw::platform
