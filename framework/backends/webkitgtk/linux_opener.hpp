#pragma once
// Opening with the desktop's default handlers and revealing in the file manager.

#include <functional>
#include <string>

#include "fw/services.hpp"

namespace fw::platform {

// Hands a URI to its default handler.
using UriLauncher = std::function<Result<void>(const std::string& uri)>;
// Asks the file manager to show an item selected; false when no file manager answers.
using ItemShower = std::function<bool(const std::string& uri)>;

Result<void> launch_default_for_uri(const std::string& uri);
bool show_item_in_file_manager(const std::string& uri);

class LinuxOpener : public Opener {
public:
    LinuxOpener(UriLauncher launch, ItemShower show) : launch_(std::move(launch)), show_(std::move(show)) {}

    // A text without a URI scheme is opened as a path.
    Result<void> open_url(const std::string& url) override;
    // An existing file or folder, made absolute; a folder opens in the file manager.
    Result<void> open_path(const std::string& path) override;
    // The item selected in its folder; without a file manager, the containing folder.
    Result<void> reveal_item(const std::string& path) override;

private:
    UriLauncher launch_;
    ItemShower show_;
};

}  // namespace fw::platform
