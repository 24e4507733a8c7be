#pragma once
// The compiled-in permission manifests and the capability of window `main`.

#include "fw/acl.hpp"

namespace tovrandel::config {

fw::acl::ManifestMap build_manifest_map();    // the 18 manifests, in key order
fw::acl::Capability build_main_capability();  // what the page in window `main` may call

// The parts build_manifest_map puts together.
void add_core_manifests(fw::acl::ManifestMap& manifests);      // "core" and "core:*"
void add_facility_manifests(fw::acl::ManifestMap& manifests);  // the registered facilities but "fs"
fw::acl::Manifest build_fs_manifest();

}  // namespace tovrandel::config
