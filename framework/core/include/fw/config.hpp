#pragma once
// The application's fixed description of itself: identity, windows, page
// source, security and packaging, plus the package information and images.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "fw/result.hpp"

namespace fw {

// A parsed hierarchical address: scheme://host[:port]/path[?query][#fragment].
// Scheme and host are kept in lower case; http and https get "/" for an empty path.
struct Url {
    std::string scheme;
    std::string host;  // an IPv6 host keeps its brackets
    std::optional<std::uint16_t> port;
    std::string path;
    std::string query;     // without the leading '?'
    std::string fragment;  // without the leading '#'

    static Result<Url> parse(std::string_view text);
    std::string to_string() const;
    bool operator==(const Url&) const = default;
};

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre;    // pre-release identifiers, without the '-'
    std::string build;  // build metadata, without the '+'

    static Result<SemVer> parse(std::string_view text);
    std::string to_string() const;
    bool operator==(const SemVer&) const = default;
};

// An image of 4-byte pixels (red, green, blue, straight alpha), rows top to
// bottom, viewing constant data that outlives it.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

// Where a window's page comes from.
struct AppPage {  // a path among the application's own pages
    std::string path;
    bool operator==(const AppPage&) const = default;
};
struct OtherSchemeAddress {  // an address whose scheme is neither http nor https
    std::string address;
    bool operator==(const OtherSchemeAddress&) const = default;
};
using PageAddress = std::variant<AppPage, Url, OtherSchemeAddress>;  // Url: http or https

// Text with a scheme is an address (http and https parsed as Url); any other text is an application page.
Result<PageAddress> parse_page_address(std::string_view text);
std::string to_string(const PageAddress& address);

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};
using OverflowGuard = std::variant<bool, Size>;  // a switch, or a margin

struct Position {
    double x = 0;
    double y = 0;
    bool operator==(const Position&) const = default;
};

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    bool operator==(const Color&) const = default;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };
enum class ScrollBarStyle { standard, fluent_overlay };

struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;
    std::optional<double> radius;
    std::optional<Color> color;
    bool operator==(const WindowEffects&) const = default;
};

// One window the framework can create. Members are in their declared order,
// which is also the order of the positional JSON form.
struct WindowConfig {
    std::string label;
    bool create = true;
    PageAddress url = AppPage{"index.html"};
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    double width = 800;
    double height = 600;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<OverflowGuard> prevent_overflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title;
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string> window_classname;
    std::optional<Theme> theme;
    TitleBarStyle title_bar_style = TitleBarStyle::visible;
    std::optional<Position> traffic_light_position;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow = true;
    std::optional<WindowEffects> window_effects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<Url> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    std::optional<Color> background_color;
    std::optional<BackgroundThrottling> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    bool disable_input_accessory_view = false;
    std::optional<std::filesystem::path> data_directory;
    std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
    ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
    std::optional<std::string> activity_name;
    std::optional<std::string> created_by_activity_name;
    std::optional<std::string> requested_by_scene_identifier;
    bool general_autofill_enabled = true;

    // Reads a keyed object (every required field present, no unknown key) or
    // an array of all values in declared order; absent optionals are null.
    static Result<WindowConfig> from_json(const nlohmann::json& object_or_array);
    // Keyed form; absent optionals are written as null.
    nlohmann::json to_json() const;
    static const std::array<std::string_view, 61>& field_names();

    bool operator==(const WindowConfig&) const = default;
};

struct BuildConfig {
    Url dev_url;
    std::filesystem::path frontend_dist;  // relative to the configuration's folder
};

struct LocalFileProtocol {
    bool enabled = false;
    std::vector<std::string> allowed_paths;
};

struct SecurityConfig {
    std::optional<std::string> content_security_policy;
    std::optional<std::string> dev_content_security_policy;
    std::map<std::string, std::string> extra_headers;
    bool keep_served_policy = false;  // when set, served pages' policies are left as they are
    LocalFileProtocol local_file_protocol;
    bool isolated_page = false;
    bool freeze_object_prototype = false;
    std::vector<std::string> capabilities;
};

struct BundleConfig {
    std::vector<std::string> icons;
};

// The names the application's pages know the framework by. The framework's own page scripts are
// written with the default globals' names, which `in_script` replaces with these.
struct PageNames {
    std::string scheme = "app";                   // the pages' own origin is SCHEME://localhost
    std::string command_global = "__FW_IPC__";    // window.NAME.invoke(command, args, {headers})
    std::string events_global = "__FW_EVENTS__";  // where the event facility delivers to handlers

    std::string origin() const { return scheme + "://localhost"; }
    std::string in_script(std::string script) const;
    bool operator==(const PageNames&) const = default;
};

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowConfig> windows;
    BuildConfig build;
    SecurityConfig security;
    BundleConfig bundle;
    PageNames page_names;
    nlohmann::json plugins = nlohmann::json::object();
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

}  // namespace fw
