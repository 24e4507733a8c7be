/*
 * Builds tray icons and keeps them in a registry stored with the application, keyed by id.
 * TrayIconBuilder collects images, a menu and handlers; build turns them into a StatusNotifierItem
 * inside a shared TrayCore. TrayIcon is a light handle onto that core, so the handle from build,
 * those from tray_by_id and those passed to event handlers all act on the same icon.
 */
#include "fw/tray.hpp"

#include <map>

#include "fw/config.hpp"
#include "status_notifier_item.hpp"

namespace fw {

namespace detail {

struct TrayCore {
    std::string id;
    // Null when there is no session bus: the icon then exists without being shown.
    std::unique_ptr<platform::StatusNotifierItem> item;
};

}  // namespace detail

namespace {

// The tray icons of one application, kept for its life.
struct TrayRegistry {
    // The transparent comparator lets tray_by_id search with a string_view without building a
    // string.
    std::map<std::string, std::shared_ptr<detail::TrayCore>, std::less<>> icons;
};

}  // namespace

TrayIcon::TrayIcon(AppHandle app, std::shared_ptr<detail::TrayCore> core)
    : app_(std::move(app)), core_(std::move(core)) {}

const std::string& TrayIcon::id() const { return core_->id; }

Result<void> TrayIcon::set_menu(Menu menu) const {
    // Without a shown item the menu is dropped and the call still succeeds, so callers need no
    // special case for a missing tray.
    if (core_->item) core_->item->set_menu(std::move(menu));
    return {};
}

TrayIconBuilder::TrayIconBuilder(std::string id) : id_(std::move(id)) {}

TrayIconBuilder& TrayIconBuilder::icon(const Image& image) {
    // Starts the set of sizes afresh, whereas icon_size adds to it: icon followed by icon_size
    // leaves two images, the reverse order leaves one.
    icons_.clear();
    return icon_size(image);
}

TrayIconBuilder& TrayIconBuilder::icon_size(const Image& image) {
    icons_.push_back({image.width, image.height, {image.rgba.begin(), image.rgba.end()}});
    return *this;
}

TrayIconBuilder& TrayIconBuilder::menu(Menu menu) {
    menu_ = std::move(menu);
    return *this;
}

TrayIconBuilder& TrayIconBuilder::on_menu_event(MenuEventHandler handler) {
    on_menu_event_ = std::move(handler);
    return *this;
}

TrayIconBuilder& TrayIconBuilder::on_tray_icon_event(TrayIconEventHandler handler) {
    on_tray_icon_event_ = std::move(handler);
    return *this;
}

// Moves the menu and the handlers out of the builder, while the id and the images stay in it. An
// id already in the registry is refused before anything is moved.
Result<TrayIcon> TrayIconBuilder::build(const AppHandle& app) {
    auto& registry = app.extension<TrayRegistry>();
    if (registry.icons.contains(id_)) return err("a tray icon with id " + id_ + " already exists");

    auto core = std::make_shared<detail::TrayCore>();
    core->id = id_;
    platform::StatusNotifierItem::Handlers handlers;
    if (on_menu_event_) {
        handlers.on_menu_click = [app, handler = std::move(on_menu_event_)](const std::string& item_id) {
            handler(app, item_id);
        };
    }
    if (on_tray_icon_event_) {
        // The core owns the item and the item owns this handler, so a strong pointer here would
        // form a cycle and the icon would never be freed.
        handlers.on_icon_event = [app, weak = std::weak_ptr(core),
                                  handler = std::move(on_tray_icon_event_)](const TrayIconEvent& event) {
            if (auto alive = weak.lock()) handler(TrayIcon(app, alive), event);
        };
    }
    // Without a session bus there is nowhere to show the icon; the program runs on without it.
    std::vector<platform::IconPixmap> pixmaps;
    for (const auto& icon : icons_) pixmaps.push_back(platform::argb_pixmap(icon.width, icon.height, icon.rgba));
    auto item = platform::StatusNotifierItem::create(id_, std::move(pixmaps), std::move(menu_), std::move(handlers));
    // Any error from create ends here: the item stays null and the icon is still registered under
    // its id.
    if (item) core->item = std::move(item.value());

    registry.icons.emplace(id_, core);
    return TrayIcon(app, std::move(core));
}

std::optional<TrayIcon> tray_by_id(const AppHandle& app, std::string_view id) {
    auto& icons = app.extension<TrayRegistry>().icons;
    auto found = icons.find(id);
    if (found == icons.end()) return std::nullopt;
    return TrayIcon(app, found->second);
}

}  // namespace fw
