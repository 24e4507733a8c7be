#include <gtest/gtest.h>

#include "fw/resources.hpp"

namespace fw {
namespace {

TEST(Resources, IdsAreFreshAndTypedUntilClosed) {
    Resources resources;
    auto text = std::make_shared<std::string>("store");
    const auto first = resources.add(text);
    const auto second = resources.add(std::make_shared<int>(7));
    EXPECT_NE(first, second);
    EXPECT_EQ(resources.get<std::string>(first), text);
    EXPECT_EQ(*resources.get<int>(second), 7);
    EXPECT_EQ(resources.get<int>(first), nullptr);  // another type under that id

    EXPECT_TRUE(resources.close(first));
    EXPECT_FALSE(resources.close(first));
    EXPECT_EQ(resources.get<std::string>(first), nullptr);
    EXPECT_EQ(text.use_count(), 1);         // the table let go
    EXPECT_NE(resources.add(text), first);  // a closed id is not given out again
}

}  // namespace
}  // namespace fw
