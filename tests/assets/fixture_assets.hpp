#pragma once
// A small page folder run through the embedder by the test build.

#include "fw/assets.hpp"

namespace fixture {

fw::EmbeddedAssets fixture_assets();

}  // namespace fixture
