// How the backend tells a software rasteriser, and the engine variable it sets for the web context.

#include "software_rendering.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using fw::platform::is_software_driver;
using fw::platform::renders_in_software;
using fw::platform::SoftwareBufferScope;

constexpr const char* kVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";

std::string value_of(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

TEST(SoftwareRendering, KnowsTheSoftwareDriversByName) {
    for (const char* software : {"swrast", "kms_swrast", "llvmpipe", "softpipe", "lavapipe"})
        EXPECT_TRUE(is_software_driver(software)) << software;
    for (const char* hardware : {"iris", "i965", "radeonsi", "nouveau", "", "llvmpipe2"})
        EXPECT_FALSE(is_software_driver(hardware)) << hardware;
}

TEST(SoftwareRendering, TheBufferScopeSetsTheVariableOnlyWhileItLives) {
    unsetenv(kVariable);
    {
        SoftwareBufferScope scope;
        EXPECT_EQ(value_of(kVariable), renders_in_software() ? "1" : "<unset>");
    }
    // Programs started later do not inherit it.
    EXPECT_EQ(value_of(kVariable), "<unset>");
}

TEST(SoftwareRendering, TheBufferScopeLeavesAValueTheUserSet) {
    setenv(kVariable, "0", 1);
    {
        SoftwareBufferScope scope;
        EXPECT_EQ(value_of(kVariable), "0");
    }
    EXPECT_EQ(value_of(kVariable), "0");
    unsetenv(kVariable);
}

}  // namespace
