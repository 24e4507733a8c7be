#pragma once
// The page, compiled into the program from the built page folder.

#include "fw/assets.hpp"

namespace tovrandel::config {

fw::EmbeddedAssets page_assets();

}  // namespace tovrandel::config
