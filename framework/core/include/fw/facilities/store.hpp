#pragma once
// The store facility: JSON key-value documents in files of the application data folder,
// reached by the page through numeric resource ids.

#include <cstdint>
#include <memory>

#include "fw/facility.hpp"

namespace fw::facilities {

struct StoreSettings {
    int indent = 2;  // spaces per level in the written file
};

std::unique_ptr<Facility> make_store(StoreSettings settings = {});

// Releases a resource id handed out by the store facility registered in `app`

}  // namespace fw::facilities
