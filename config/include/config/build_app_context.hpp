#pragma once
// The application context, assembled from the compiled-in configuration.

#include "fw/assets.hpp"
#include "fw/context.hpp"

namespace tovrandel::config {

// Once per process, on the context thread.
fw::Context build_app_context(fw::EmbeddedAssets assets);

}  // namespace tovrandel::config
