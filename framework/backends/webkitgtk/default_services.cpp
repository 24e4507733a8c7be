#include "fw/services.hpp"

#include "linux_services.hpp"

namespace fw::platform {
namespace {

template <class Service>
struct Slot {
    std::unique_ptr<Service> service;

    Service& get(std::unique_ptr<Service> (*make)()) {
        if (!service) service = make();
        return *service;
    }
};

Slot<Opener> opener_slot;
Slot<Terminal> terminal_slot;
Slot<Notifier> notifier_slot;
Slot<FileDialogs> dialogs_slot;
Slot<Clipboard> clipboard_slot;

}  // namespace

Opener& opener() { return opener_slot.get(make_linux_opener); }
Terminal& terminal() { return terminal_slot.get(make_linux_terminal); }
Notifier& notifier() { return notifier_slot.get(make_linux_notifier); }
FileDialogs& file_dialogs() { return dialogs_slot.get(make_linux_file_dialogs); }
Clipboard& clipboard() { return clipboard_slot.get(make_linux_clipboard); }

void set_opener(std::unique_ptr<Opener> service) { opener_slot.service = std::move(service); }
void set_terminal(std::unique_ptr<Terminal> service) { terminal_slot.service = std::move(service); }
void set_notifier(std::unique_ptr<Notifier> service) { notifier_slot.service = std::move(service); }
void set_file_dialogs(std::unique_ptr<FileDialogs> service) { dialogs_slot.service = std::move(service); }
void set_clipboard(std::unique_ptr<Clipboard> service) { clipboard_slot.service = std::move(service); }

}  // namespace fw::platform
