#pragma once
// Tray icons with a menu of text items. Everything here belongs to the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "fw/app.hpp"
#include "fw/result.hpp"

namespace fw {

struct Image;

struct MenuItem {
    MenuItem(std::string id, std::string label, bool enabled = true, std::optional<std::string> accelerator = {})
        : id(std::move(id)), label(std::move(label)), enabled(enabled), accelerator(std::move(accelerator)) {}

    std::string id;  // delivered to the menu-event handler when the item is picked
    std::string label;
    bool enabled = true;
    std::optional<std::string> accelerator;  // such as "Ctrl+Q"

    bool operator==(const MenuItem&) const = default;
};

struct MenuSeparator {
    bool operator==(const MenuSeparator&) const = default;
};

using MenuEntry = std::variant<MenuItem, MenuSeparator>;

struct Menu {
    std::vector<MenuEntry> entries;  // in display order
};

enum class MouseButton { left, right, middle };
enum class MouseButtonState { up, down };

// Pointer events on a tray icon; positions are screen coordinates.
namespace tray_event {

struct Click {
    MouseButton button = MouseButton::left;
    MouseButtonState state = MouseButtonState::up;
    int x = 0;
    int y = 0;
};

struct DoubleClick {
    MouseButton button = MouseButton::left;
    int x = 0;
    int y = 0;
};

struct Enter {
    int x = 0;
    int y = 0;
};

struct Move {
    int x = 0;
    int y = 0;
};

struct Leave {
    int x = 0;
    int y = 0;
};

}  // namespace tray_event

using TrayIconEvent =
    std::variant<tray_event::Click, tray_event::DoubleClick, tray_event::Enter, tray_event::Move, tray_event::Leave>;

namespace detail {
struct TrayCore;
}

// A tray icon kept by the application. A cheap handle.
class TrayIcon {
public:
    TrayIcon(AppHandle app, std::shared_ptr<detail::TrayCore> core);

    const std::string& id() const;
    const AppHandle& app() const { return app_; }

    // Replaces the whole menu; the handlers stay attached.
    Result<void> set_menu(Menu menu) const;

private:
    AppHandle app_;
    std::shared_ptr<detail::TrayCore> core_;
};

using MenuEventHandler = std::function<void(const AppHandle&, const std::string& item_id)>;
using TrayIconEventHandler = std::function<void(const TrayIcon&, const TrayIconEvent&)>;

class TrayIconBuilder {
public:
    explicit TrayIconBuilder(std::string id);

    TrayIconBuilder& icon(const Image& image);  // the pixels are copied
    // The same picture at a further size, copied too; a host draws the size that fits its panel.
    TrayIconBuilder& icon_size(const Image& image);
    TrayIconBuilder& menu(Menu menu);
    TrayIconBuilder& on_menu_event(MenuEventHandler handler);
    TrayIconBuilder& on_tray_icon_event(TrayIconEventHandler handler);

    // Shows the icon and keeps it for the life of the application; takes the builder's
    // menu and handlers. Fails when the application already has a tray icon with this id.
    Result<TrayIcon> build(const AppHandle& app);

private:
    std::string id_;
    struct Pixels {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Pixels> icons_;
    Menu menu_;
    MenuEventHandler on_menu_event_;
    TrayIconEventHandler on_tray_icon_event_;
};

std::optional<TrayIcon> tray_by_id(const AppHandle& app, std::string_view id);

}  // namespace fw
