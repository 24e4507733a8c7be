/*
 * Fills one map from the core, facility and file-system builders, with "fs" put in last.
 */
#include "config/permissions.hpp"

namespace tovrandel::config {

fw::acl::ManifestMap build_manifest_map() {
    fw::acl::ManifestMap manifests;
    add_core_manifests(manifests);
    add_facility_manifests(manifests);
    manifests.insert_or_assign("fs", build_fs_manifest());
    return manifests;
}

}  // namespace tovrandel::config
