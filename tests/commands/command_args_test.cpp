/*
 * Pins down how command arguments are read from a page call's payload, down to the exact error
 * texts. Successful reads are checked by value; failing ones mostly go through arg_error, which
 * turns a refused read into its message.
 */
#include <gtest/gtest.h>

#include "fw/command_args.hpp"

namespace {

using nlohmann::json;

// If the read succeeds after all, the expectation records the failure and an empty text comes
// back, so error() is not called on a good result.
std::string arg_error(const fw::Payload& payload, std::string_view command = "launch_link") {
    auto result = fw::string_arg(payload, command, "path");
    EXPECT_FALSE(result.ok());
    return result.ok() ? std::string() : result.error();
}

// Keys match by exact case: taking "Path" for "path" would find a number and fail. An empty text
// is a value, not a missing one.
TEST(StringArg, ReadsTheMemberAndIgnoresOthers) {
    auto path = fw::string_arg(json{{"path", "C:\\data"}, {"extra", 1}, {"Path", 2}}, "launch_link", "path");
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(path.value(), "C:\\data");

    auto empty = fw::string_arg(json{{"path", ""}}, "launch_link", "path");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value(), "");
}

TEST(StringArg, MissingKeyAndBytesPayload) {
    EXPECT_EQ(arg_error(json::object(), "reveal_link"),
              "invalid args `path` for command `reveal_link`: command reveal_link missing required key path");
    // A key in the wrong case and an array payload both have to give the same message as an empty
    // object.
    EXPECT_EQ(arg_error(json{{"PATH", "x"}}), arg_error(json::object()));
    EXPECT_EQ(arg_error(json::array({"x"})), arg_error(json::object()));
    EXPECT_EQ(arg_error(fw::Bytes{'x'}, "open_terminal"),
              "invalid args `path` for command `open_terminal`: command open_terminal expected a value for key path "
              "but the IPC call used a bytes payload");
}

TEST(StringArg, WrongTypesNameTheKindFound) {
    // Numbers keep their kind: 2.0 is reported as floating point with its decimal, not as integer
    // 2. Sequences and maps are named without their content.
    const std::pair<json, std::string> cases[] = {
        {5, "integer `5`"},
        {-3, "integer `-3`"},
        {1.5, "floating point `1.5`"},
        {2.0, "floating point `2.0`"},
        {true, "boolean `true`"},
        {false, "boolean `false`"},
        {nullptr, "null"},
        {json::array({"a"}), "sequence"},
        {json{{"a", 1}}, "map"},
    };
    for (const auto& [value, kind] : cases) {
        EXPECT_EQ(arg_error(json{{"path", value}}), "invalid args `path` for command `launch_link`: invalid type: " +
                                                        kind + ", expected a borrowed string")
            << value.dump();
    }
}

TEST(OptionalStringArg, AbsentOrNullIsNoneAndAnythingElseMustBeAText) {
    const auto read = [](const json& args) { return fw::optional_string_arg(args, "plugin:dialog|open", "title"); };
    EXPECT_EQ(read(json::object()).value(), std::nullopt);
    EXPECT_EQ(read(json{{"title", nullptr}}).value(), std::nullopt);
    EXPECT_EQ(read(json{{"title", "リンク"}}).value(), "リンク");
    // A value of the wrong type is an error and is not treated as absent.
    auto wrong = read(json{{"title", 5}});
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error(),
              "invalid args `title` for command `plugin:dialog|open`: invalid type: integer `5`, expected a "
              "borrowed string");
}

// Texts are shown in double quotes, where numbers and booleans get backticks.
TEST(DescribeJsonKind, QuotesStrings) { EXPECT_EQ(fw::describe_json_kind("x"), "string \"x\""); }

}  // namespace
