#pragma once
// The operating-system services behind the facilities and the host. Each has a Linux
// implementation installed by default; tests swap in recording doubles before the
// application starts.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/result.hpp"

typedef struct _GtkWindow GtkWindow;

namespace fw::platform {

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
    virtual void open(GtkWindow* parent, const FileDialogOptions& options,
                      std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
    virtual void save(GtkWindow* parent, const FileDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual Result<void> write_text(const std::string& text) = 0;
    virtual Result<std::string> read_text() = 0;
};

// The installed services; each accessor makes the Linux implementation on first use.
Opener& opener();
Terminal& terminal();
Notifier& notifier();
FileDialogs& file_dialogs();
Clipboard& clipboard();

void set_opener(std::unique_ptr<Opener> opener);
void set_terminal(std::unique_ptr<Terminal> terminal);
void set_notifier(std::unique_ptr<Notifier> notifier);
void set_file_dialogs(std::unique_ptr<FileDialogs> dialogs);
void set_clipboard(std::unique_ptr<Clipboard> clipboard);

}  // namespace fw::platform
