#pragma once
// The operating-system services behind the facilities and the host. The application owns them:
// the builder is given any it brings (tests bring recording doubles) and the backend supplies the
// rest.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/result.hpp"

namespace fw::platform {

// A window of the toolkit's own, as the backend's services take it (a dialog's parent), or null.
using NativeWindow = void*;

// Opening with the default handler and revealing in the file manager.
class Opener {
public:
    virtual ~Opener() = default;
    virtual Result<void> open_url(const std::string& url) = 0;
    virtual Result<void> open_path(const std::string& path) = 0;
    virtual Result<void> reveal_item(const std::string& path) = 0;
};

// An interactive terminal at a folder, started and not waited for.
class Terminal {
public:
    virtual ~Terminal() = default;
    virtual Result<void> open_at(const std::filesystem::path& working_dir) = 0;
};

// Desktop notifications.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual Result<void> notify(const std::string& title, const std::string& body) = 0;
};

struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct FileDialogOptions {
    std::string title;
    std::vector<DialogFilter> filters;
    std::optional<std::string> default_path;
    bool directory = false;
    bool multiple = false;
};

// Open and save dialogs; `done` runs on the main thread with the picked paths, or nullopt on cancel.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual void open(NativeWindow parent, const FileDialogOptions& options,
                      std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
    virtual void save(NativeWindow parent, const FileDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual Result<void> write_text(const std::string& text) = 0;
    virtual Result<std::string> read_text() = 0;
};

// The services of one application; shared, so that work still running on another thread keeps
// its service alive.
struct Services {
    std::shared_ptr<Opener> opener;
    std::shared_ptr<Terminal> terminal;
    std::shared_ptr<Notifier> notifier;
    std::shared_ptr<FileDialogs> file_dialogs;
    std::shared_ptr<Clipboard> clipboard;
};

// Fills every service not given with the backend's own.
void complete_with_backend_services(Services& services);

}  // namespace fw::platform
