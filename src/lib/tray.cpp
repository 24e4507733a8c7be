#include "lib/tray.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "config/app_configuration.hpp"
#include "fw/config.hpp"
#include "lib/fatal.hpp"
#include "lib/page_commands.hpp"

namespace tovrandel {
namespace {

constexpr std::string_view kTrayId = "main_tray";
constexpr std::size_t kMaxFavourites = 10;
constexpr std::string_view kLinkPrefix = "link:";
constexpr std::string_view kGroupPrefix = "group:";

fw::MenuItem show_item() { return {"show", "メイン画面を表示"}; }
fw::MenuItem quit_item() { return {"quit", "終了"}; }

std::optional<std::filesystem::path> data_dir(const fw::AppHandle& app) {
    auto dir = app.app_data_dir();
    if (!dir) return std::nullopt;
    return std::move(dir.value());
}

std::string favourite_item_id(const LinkRecord& record) {
    return record.is_group ? std::string(kGroupPrefix) + record.id : std::string(kLinkPrefix) + record.path;
}

LinkList first_favourites(LinkList records) {
    LinkList favourites;
    for (auto& record : records) {
        if (!record.is_favorite) continue;
        favourites.push_back(std::move(record));
        if (favourites.size() == kMaxFavourites) break;
    }
    return favourites;
}

// The paths of a group's members in the order of its ids; members that are groups are skipped.
std::vector<std::string> group_member_paths(const LinkList& records, std::string_view group_id) {
    auto record_with = [&](std::string_view id, bool is_group) {
        return std::find_if(records.begin(), records.end(),
                            [&](const LinkRecord& r) { return r.id == id && r.is_group == is_group; });
    };
    std::vector<std::string> paths;
    auto group = record_with(group_id, true);
    if (group == records.end()) return paths;
    for (const auto& member_id : group->link_ids) {
        auto member = record_with(member_id, false);
        if (member != records.end()) paths.push_back(member->path);
    }
    return paths;
}

// The tray's reads of links.json, off the main thread and one at a time. Refreshes asked for
// while a read runs fold into one more read afterwards; picked groups wait for the next read
// (a flood of picks keeps only the first few).
class TrayReads {
public:
    static TrayReads& instance() {
        static auto* reads = new TrayReads;  // never destroyed: a worker may outlive main()
        return *reads;
    }

    void refresh(const fw::AppHandle& app) {
        std::lock_guard lock(mutex_);
        refresh_ = true;
        start(app);
    }

    void launch_group(const fw::AppHandle& app, std::string group_id) {
        std::lock_guard lock(mutex_);
        if (groups_.size() < kMaxPendingGroups) groups_.push_back(std::move(group_id));
        start(app);
    }

private:
    static constexpr std::size_t kMaxPendingGroups = 16;

    void start(const fw::AppHandle& app) {
        app_ = app;
        if (running_) return;
        try {
            std::thread([this] { drain(); }).detach();
        } catch (const std::system_error&) {
            fatal("failed to spawn thread");
        }
        running_ = true;
    }

    void drain() {
        for (;;) {
            std::unique_lock lock(mutex_);
            if (!refresh_ && groups_.empty()) {
                running_ = false;
                app_.reset();
                return;
            }
            const bool refresh = std::exchange(refresh_, false);
            std::vector<std::string> groups = std::exchange(groups_, {});
            fw::AppHandle app = *app_;
            lock.unlock();
            read_once(app, refresh, groups);
            malloc_trim(0);  // a large file's pages go back to the system between reads
        }
    }

    static void read_once(const fw::AppHandle& app, bool refresh, const std::vector<std::string>& groups) {
        auto list = load_link_list(data_dir(app));
        if (!groups.empty() && list) {
            std::vector<std::string> paths;
            for (const auto& group : groups) {
                auto members = group_member_paths(list.value(), group);
                paths.insert(paths.end(), members.begin(), members.end());
            }
            // Opened back to back on the main thread, where the page's own launches run.
            if (!paths.empty()) {
                app.post([app, paths = std::move(paths)] {
                    for (const auto& path : paths) (void)launch_link(app.services(), path);
                });
            }
        }
        if (!refresh) return;
        LinkList favourites = list ? first_favourites(std::move(list.value())) : LinkList{};
        // Once the event loop is gone the task is dropped, and the favourites with it.
        app.post(
            [app, favourites = std::move(favourites)]() mutable { rebuild_tray_menu(app, std::move(favourites)); });
    }

    std::mutex mutex_;
    bool running_ = false;
    bool refresh_ = false;
    std::vector<std::string> groups_;
    std::optional<fw::AppHandle> app_;
};

}  // namespace

fw::Result<void> setup_tray(fw::App& app) {
    auto handle = app.handle();
    const auto& icon = handle.default_window_icon();
    if (!icon) return fw::err("the application has no default window icon");
    fw::TrayIconBuilder builder{std::string(kTrayId)};
    builder.icon(*icon);
    // The same drawing at the sizes panels draw, so that none has to scale the 32 pixels.
    for (const auto& size : config::tray_icon_sizes()) builder.icon_size(size);
    auto tray = builder.menu(fw::Menu{{show_item(), quit_item()}})
                    .on_menu_event(on_tray_menu_event)
                    .on_tray_icon_event(on_tray_icon_event)
                    .build(handle);
    if (!tray) return fw::err(tray.error());
    return {};
}

void load_favourites_for_tray(fw::AppHandle app) {
    auto list = load_link_list(data_dir(app));
    LinkList favourites = list ? first_favourites(std::move(list.value())) : LinkList{};
    // Once the event loop is gone the task is dropped, and the favourites with it.
    app.post([app, favourites = std::move(favourites)]() mutable { rebuild_tray_menu(app, std::move(favourites)); });
}

void request_tray_refresh(const fw::AppHandle& app) { TrayReads::instance().refresh(app); }

void rebuild_tray_menu(const fw::AppHandle& app, LinkList favourites) {
    auto tray = fw::tray_by_id(app, kTrayId);
    if (!tray) return;
    std::vector<fw::MenuEntry> entries{show_item(), fw::MenuSeparator{}};
    entries.reserve(favourites.size() + 4);
    for (const auto& favourite : favourites)
        entries.emplace_back(fw::MenuItem{favourite_item_id(favourite), favourite.name});
    entries.emplace_back(fw::MenuSeparator{});
    entries.emplace_back(quit_item());
    (void)tray->set_menu(fw::Menu{std::move(entries)});
}

void on_tray_menu_event(const fw::AppHandle& app, const std::string& item_id) {
    std::string_view id(item_id);
    if (id == "quit") {
        app.exit(0);
    } else if (id == "show") {
        show_main_window(app);
    } else if (id.starts_with(kLinkPrefix)) {
        (void)launch_link(app.services(), std::string(id.substr(kLinkPrefix.size())));
    } else if (id.starts_with(kGroupPrefix)) {
        TrayReads::instance().launch_group(app, std::string(id.substr(kGroupPrefix.size())));
    }
}

void on_tray_icon_event(const fw::TrayIcon& tray, const fw::TrayIconEvent& event) {
    const auto* click = std::get_if<fw::tray_event::Click>(&event);
    if (click && click->button == fw::MouseButton::left && click->state == fw::MouseButtonState::up) {
        show_main_window(tray.app());
    }
}

void show_main_window(const fw::AppHandle& app) {
    auto window = app.get_window("main");
    if (!window) return;
    (void)window->show();
    (void)window->set_focus();  // asked even when showing failed
}

}  // namespace tovrandel
