/*
 * Assembles the application's configuration and its package facts from constants compiled into the
 * program. Both public functions read the same product name and version, so the two results agree.
 * Only the development address and the package version go through a parser here, and parsed()
 * turns a failure of either into an exception.
 */
#include "config/app_configuration.hpp"

#include <stdexcept>

namespace tovrandel::config {
namespace {

constexpr std::string_view product_name = "Tovrandel";
constexpr std::string_view version = "0.1.0";
constexpr std::string_view identifier = "com.tovrandel.app";
constexpr std::string_view dev_server = "http://localhost:1420/";
constexpr std::string_view page_folder = "../build";
// The page reaches the host through these; ui/src/lib/ipc.ts names the command global too.
constexpr std::string_view page_scheme = "tovrandel";
constexpr std::string_view command_global = "__TOVRANDEL_IPC__";
constexpr std::string_view events_global = "__TOVRANDEL_EVENTS__";

template <class T>
T parsed(fw::Result<T> result, std::string_view what) {
    // The message names the text at fault, so a bad version reads "built-in package version: "
    // followed by the parser's own error.
    if (!result) throw std::runtime_error("built-in " + std::string(what) + ": " + result.error());
    return std::move(result).value();
}

fw::WindowConfig main_window() {
    fw::WindowConfig window;  // the defaults are those of window `main`
    window.label = "main";
    window.url = fw::AppPage{"index.html"};
    window.title = product_name;
    window.width = 820;
    window.height = 840;
    return window;
}

fw::SecurityConfig security() {
    return {};  // no page policy, no extra headers, no local file protocol, no isolation
}

}  // namespace

fw::AppConfig app_configuration() {
    fw::AppConfig config;
    config.product_name = product_name;
    // Copied as plain text without a check; package_info() is where the same constant is parsed.
    config.version = version;
    config.identifier = identifier;
    config.windows = {main_window()};
    config.build.dev_url = parsed(fw::Url::parse(dev_server), "development server address");
    // The path stays relative here; nothing in this function resolves it against a folder.
    config.build.frontend_dist = std::filesystem::path(page_folder);
    config.security = security();
    // Designated initializers must follow the order in which the members are declared, so a new
    // name goes in at its declared place.
    config.page_names = {.scheme = std::string(page_scheme),
                         .command_global = std::string(command_global),
                         .events_global = std::string(events_global)};
    config.bundle.icons = {
        "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico",
    };
    // An empty JSON object, which is not the same as the null that a default json value holds.
    config.plugins = nlohmann::json::object();
    return config;
}

fw::PackageInfo package_info() {
    return {
        .name = std::string(product_name),
        .version = parsed(fw::SemVer::parse(version), "package version"),
        .authors = "you",
        .description = "A link launcher on the fw desktop web-view framework",
        .package_name = "tovrandel",
    };
}

}  // namespace tovrandel::config
