/*
 * Flattens a permission set into pointers to the permissions it reaches. reach owns the result
 * list and reach_into fills it by recursion; the split exists because ASSERT_ macros need a void
 * function. The pointers lead into the caller's map, which must outlive them, and a permission
 * reached twice is listed twice.
 */
#pragma once
// Follows a permission set's members, depth first in stored order, down to
// the permissions they reach.

#include <string_view>
#include <vector>

#include "fw/acl.hpp"

namespace acl_test {

inline void reach_into(const fw::acl::ManifestMap& manifests, std::string_view manifest_key,
                       const fw::acl::PermissionSet& set, std::vector<const fw::acl::Permission*>& out) {
    for (const auto& member : set.members) {
        const auto ref = fw::acl::split_member(member);
        const std::string_view key = ref.manifest_key.empty() ? manifest_key : ref.manifest_key;
        const auto* manifest = fw::acl::find_manifest(manifests, key);
        ASSERT_NE(manifest, nullptr) << member;
        if (const auto* permission = fw::acl::find_permission(*manifest, ref.identifier)) {
            out.push_back(permission);
        } else if (const auto* nested = fw::acl::find_permission_set(*manifest, ref.identifier)) {
            // Passes on key, not manifest_key, so that unqualified members of the nested set are
            // looked up in the manifest that holds it.
            reach_into(manifests, key, *nested, out);
        } else {
            ASSERT_EQ(ref.identifier, "default") << member;
            ASSERT_TRUE(manifest->default_set) << member;
            reach_into(manifests, key, *manifest->default_set, out);
        }
    }
}

inline std::vector<const fw::acl::Permission*> reach(const fw::acl::ManifestMap& manifests,
                                                     std::string_view manifest_key, const fw::acl::PermissionSet& set) {
    std::vector<const fw::acl::Permission*> out;
    reach_into(manifests, manifest_key, set, out);
    return out;
}

}  // namespace acl_test
