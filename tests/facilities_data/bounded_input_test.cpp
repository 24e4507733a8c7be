/*
 * Checks the limits put on JSON and files from outside: how depth is counted in text and in parsed
 * values, where parsing stops, and which files are read at all. Text is measured before it is
 * parsed and values are measured without recursion, so even input nested a million levels deep
 * must give an error and not exhaust the stack.
 */
#include "fw/bounded_input.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "test_support/temp_folder.hpp"

namespace {

// Repeats the opening text depth times and then the closing text, so nested(2) is "[[]]". With
// "{\"a\":" and "}" the innermost value is missing, so that text is not valid JSON at any depth.
std::string nested(std::size_t depth, std::string_view open = "[", std::string_view close = "]") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

// In the fourth case the escaped quote keeps the string open, so its brackets do not count. In the
// fifth the escaped backslash does not, so the brackets after it make 3. Surplus closing brackets
// do not take the depth below zero: "]]][" still reaches 1.
TEST(BoundedJson, TextDepthCountsOnlyStructureOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t depth;
    } cases[] = {
        {"1", 0},    {"[]", 1}, {R"({"a":[{"b":[]}]})", 4}, {R"(["[[[[", "\"[[["])", 1}, {R"(["\\", [[]]])", 3},
        {"]]][", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::json_text_depth(c.text), c.depth) << c.text;
}

TEST(BoundedJson, ParsesAtTheLimitAndRefusesPastIt) {
    // The limit itself is allowed: 512 levels parse and 513 do not.
    EXPECT_TRUE(fw::parse_bounded_json(nested(fw::max_json_depth)).ok());
    auto deep = fw::parse_bounded_json(nested(fw::max_json_depth + 1));
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error(), "nested deeper than 512 levels");
    // Far past the limit: refused without a recursive walk.
    EXPECT_FALSE(fw::parse_bounded_json(nested(1'000'000, "{\"a\":", "}")).ok());
    EXPECT_FALSE(fw::parse_bounded_json("[1,]").ok());
}

TEST(BoundedJson, ValueDepthWalksWithoutRecursion) {
    nlohmann::json value = nlohmann::json::array();
    nlohmann::json* inner = &value;
    // emplace_back returns the new element, so each round goes one level further in and the value
    // ends up 100,001 arrays deep.
    for (int i = 0; i < 100'000; ++i) inner = &inner->emplace_back(nlohmann::json::array());
    EXPECT_GT(fw::json_value_depth(value), fw::max_json_depth);
    EXPECT_FALSE(fw::check_json_depth(value).ok());
    // The outer object, the array in "a" and the object inside it make 3; plain values add no
    // level.
    EXPECT_EQ(fw::json_value_depth(nlohmann::json::parse(R"({"a":[1,{"b":2}],"c":{}})")), 3u);
    EXPECT_TRUE(fw::check_json_depth(nlohmann::json::parse(nested(fw::max_json_depth))).ok());
}

TEST(BoundedFile, ReadsRegularFilesOnlyAndWithinTheLimit) {
    TempFolder folder;
    auto file = folder.path() / "list.json";
    std::ofstream(file) << "0123456789";
    EXPECT_EQ(fw::read_regular_file(file).value(), std::optional<std::string>("0123456789"));
    // A missing file is a success without content, which callers can tell from a file that was
    // refused.
    EXPECT_EQ(fw::read_regular_file(folder.path() / "missing").value(), std::nullopt);

    // Ten bytes against a limit of 4 give an error, not the first four bytes.
    auto large = fw::read_regular_file(file, 4);
    ASSERT_FALSE(large.ok());
    EXPECT_NE(large.error().find("larger than"), std::string::npos);

    auto fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& special : {fifo, std::filesystem::path("/dev/zero"), folder.path()}) {
        auto read = fw::read_regular_file(special);
        ASSERT_FALSE(read.ok()) << special;
        EXPECT_NE(read.error().find(special.string()), std::string::npos) << read.error();
    }
}

}  // namespace
