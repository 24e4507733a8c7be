// How the backend tells a software rasteriser, and the environment it sets for the engine and the toolkit.

#include "software_rendering.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using fw::platform::EnvironmentScope;
using fw::platform::is_software_driver;
using fw::platform::no_buffer_sharing_in_software;
using fw::platform::renders_in_software;

constexpr const char* kVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";

// `<unset>` keeps a missing variable apart from one set to the empty string.
std::string value_of(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

TEST(SoftwareRendering, KnowsTheSoftwareDriversByName) {
    for (const char* software : {"swrast", "kms_swrast", "llvmpipe", "softpipe", "lavapipe"})
        EXPECT_TRUE(is_software_driver(software)) << software;
    // The whole name has to match: `llvmpipe2` begins with a known name and still counts as
    // hardware, as does an empty name.
    for (const char* hardware : {"iris", "i965", "radeonsi", "nouveau", "", "llvmpipe2"})
        EXPECT_FALSE(is_software_driver(hardware)) << hardware;
}

TEST(SoftwareRendering, TheBufferScopeSetsTheVariableOnlyWhileItLives) {
    // Starts from an unset variable, because the scope leaves an existing value alone.
    unsetenv(kVariable);
    {
        // The scope needs a name: an unnamed temporary would end with this statement, before the
        // check.
        const auto scope = no_buffer_sharing_in_software();
        // The expected value depends on the machine, so the test holds with and without a software
        // rasteriser.
        EXPECT_EQ(value_of(kVariable), renders_in_software() ? "1" : "<unset>");
    }
    // Programs started later do not inherit it.
    EXPECT_EQ(value_of(kVariable), "<unset>");
}

TEST(SoftwareRendering, TheBufferScopeLeavesAValueTheUserSet) {
    setenv(kVariable, "0", 1);
    {
        const auto scope = no_buffer_sharing_in_software();
        EXPECT_EQ(value_of(kVariable), "0");
    }
    // The end of the scope must not remove a value it did not set.
    EXPECT_EQ(value_of(kVariable), "0");
    unsetenv(kVariable);
}

// Covers both ways of putting back: one variable had a value to restore, the other has to be unset
// again.
TEST(SoftwareRendering, AnEnvironmentScopePutsBackWhatWasThere) {
    setenv("TOVRANDEL_TEST_SET", "user", 1);
    unsetenv("TOVRANDEL_TEST_UNSET");
    {
        EnvironmentScope scope({{"TOVRANDEL_TEST_SET", "inside"}, {"TOVRANDEL_TEST_UNSET", "inside"}});
        EXPECT_EQ(value_of("TOVRANDEL_TEST_SET"), "inside");
        EXPECT_EQ(value_of("TOVRANDEL_TEST_UNSET"), "inside");
    }
    EXPECT_EQ(value_of("TOVRANDEL_TEST_SET"), "user");
    EXPECT_EQ(value_of("TOVRANDEL_TEST_UNSET"), "<unset>");
    unsetenv("TOVRANDEL_TEST_SET");
}

}  // namespace
