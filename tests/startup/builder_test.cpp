// The application builder's facility list and the host's registration order.

#include <gtest/gtest.h>

#include "fw/facility.hpp"
#include "lib/run.hpp"

namespace {

// A facility that is just a name and a tag, the tag being its answer to a call. name() hands out a
// view into name_, so the view must not outlive the object.
class NamedFacility final : public fw::Facility {
public:
    NamedFacility(std::string name, int tag) : name_(std::move(name)), tag_(tag) {}
    std::string_view name() const override { return name_; }
    void invoke(fw::Invocation& call) override { call.resolve(tag_); }

private:
    std::string name_;
    int tag_;
};

// The second "a" must not take over the first one's slot: a, b, c, a becomes b, c, a.
TEST(Builder, RegisteringANamePresentDropsTheEarlierAndAppends) {
    fw::Builder builder;
    builder.facility(std::make_unique<NamedFacility>("a", 1));
    builder.facility(std::make_unique<NamedFacility>("b", 2));
    builder.facility(std::make_unique<NamedFacility>("c", 3));
    builder.facility(std::make_unique<NamedFacility>("a", 4));
    EXPECT_EQ(builder.facility_names(), (std::vector<std::string>{"b", "c", "a"}));
}

// The whole list is compared, so a facility added, dropped or moved fails here.
TEST(Builder, HostRegistersTheEightFacilitiesInOrder) {
    EXPECT_EQ(tovrandel::make_app_builder().facility_names(),
              (std::vector<std::string>{"opener", "shell", "fs", "clipboard-manager", "store", "dialog", "notification",
                                        "window-state"}));
}

}  // namespace
