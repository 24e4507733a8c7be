#pragma once
// The application context: everything the runtime is built from.

#include <memory>
#include <optional>

#include "fw/acl.hpp"
#include "fw/assets.hpp"
#include "fw/config.hpp"

namespace fw {

struct Context {
    AppConfig config;
    PackageInfo package_info;
    std::optional<Image> app_icon;
    std::optional<Image> default_window_icon;
    std::optional<Image> tray_icon;
    std::unique_ptr<acl::RuntimeAuthority> runtime_authority;
    std::unique_ptr<Assets> assets;
    std::optional<std::string> facility_global_scripts;
};

}  // namespace fw
