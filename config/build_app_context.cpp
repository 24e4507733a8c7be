/*
 * Gathers configuration, page assets, package facts, permission authority and default icon into
 * one context, returned by value. An exception from a configuration function leaves before any
 * context is returned.
 */
#include "config/build_app_context.hpp"

#include "config/app_configuration.hpp"
#include "config/permissions.hpp"

namespace tovrandel::config {

fw::Context build_app_context(fw::EmbeddedAssets assets) {
    fw::Context context;
    context.config = app_configuration();
    context.assets = std::make_unique<fw::EmbeddedAssets>(std::move(assets));
    context.package_info = package_info();
    auto manifests = build_manifest_map();
    auto capability = build_main_capability();
    // Both locals are moved from and must not be read below.
    context.runtime_authority = std::make_unique<fw::acl::RuntimeAuthority>(std::move(manifests),
                                                                            std::move(capability));
    context.default_window_icon = default_window_icon();
    return context;
}

}  // namespace tovrandel::config
