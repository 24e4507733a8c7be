/*
 * Feeds JSON texts to parse_link_data and files to load_link_list, and compares what comes back
 * with a full expected list or a failure. Two tables of named rows drive the parameterised tests:
 * accepted rows carry the records they must give, rejected rows just a text that must fail.
 * Messages with their byte positions are pinned in a short table of their own, and nesting of
 * 200,000 levels is built in code. The file tests put links.json into a temporary folder and then
 * load by folder, since the loader derives the file name itself.
 */
#include "lib/link_list_reader.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "test_support/temp_folder.hpp"

namespace tovrandel {
namespace {

using namespace std::literals;

// The defaults are the values a record gets when its members are absent, so record("", "a", "p")
// is what {"name":"a","path":"p"} must give. The parameters stand in the order of an array record:
// id, name, path, favourite flag, group flag, link ids.
LinkRecord record(std::string id, std::string name, std::string path, bool favorite = false, bool group = false,
                  std::vector<std::string> link_ids = {}) {
    return {std::move(id), std::move(name), std::move(path), favorite, group, std::move(link_ids)};
}

// As the page writes it: eight members in byte order, two-space indentation.
constexpr std::string_view page_file = R"json({
  "links": [
    {
      "category": "Web",
      "id": "0f8fad5b-d9cb-469f-a165-70867728950e",
      "isFavorite": true,
      "isGroup": false,
      "isPinned": false,
      "linkIds": [],
      "name": "メモ \"draft\"",
      "path": "https://example.org/a\\b"
    },
    {
      "category": "Group",
      "id": "7c9e6679-7425-40de-944b-e07fc1f90ae7",
      "isFavorite": false,
      "isGroup": true,
      "isPinned": true,
      "linkIds": [
        "0f8fad5b-d9cb-469f-a165-70867728950e"
      ],
      "name": "Morning",
      "path": ""
    }
  ]
})json";

// The records page_file must give. Its category and isPinned members leave no trace here, even
// where isPinned is true. Must stay above the accepted table, which copies it during start-up:
// objects in one source file are initialised in the order of their definitions.
const LinkList page_list = {
    record("0f8fad5b-d9cb-469f-a165-70867728950e", "メモ \"draft\"", "https://example.org/a\\b", true),
    record("7c9e6679-7425-40de-944b-e07fc1f90ae7", "Morning", "", false, true,
           {"0f8fad5b-d9cb-469f-a165-70867728950e"}),
};

// ---- Accepted documents -------------------------------------------------------

struct Accepted {
    // Becomes the last part of the test's name, so it has to be unique within its table and hold
    // just letters, digits and underscores.
    const char* name;
    std::string_view text;
    // Compared as a whole list, so the number and order of the records count too.
    LinkList expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Accepted. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const Accepted& c, std::ostream* out) { *out << c.name; }

const Accepted accepted[] = {
    {"page_file", page_file, page_list},
    {"empty_list", R"({"links": []})", {}},
    {"defaults_for_id_flags_and_members", R"({"links":[{"name":"a","path":"p"}]})", {record("", "a", "p")}},
    {"other_members_skipped",
     R"({"x": {"links": 1, "d": [[{"a": [null, -1.5e+3, 0, 10E-2, "s\u00e9", true, {}, []]}]]},
         "links": [{"name":"a","path":"p","extra":{"isFavorite":"no"},"isPinned":true}], "y": false})",
     {record("", "a", "p")}},
    {"trailing_whitespace", "{\"links\": []} \r\n\t \n", {}},
    {"whitespace_between_all_tokens",
     " \n{ \"links\" :\t[ { \"name\" : \"a\" ,\r\n \"path\" : \"p\" } ] } ",
     {record("", "a", "p")}},
    {"array_document_empty_list", "[[]]", {}},
    {"array_document_record_of_three_texts", R"([[["i","n","p"]]])", {record("i", "n", "p")}},
    {"record_array_of_four", R"([[["i","n","p",true]]])", {record("i", "n", "p", true)}},
    {"record_array_of_six",
     R"({"links":[["i","n","p",false,true,["a","b"]]]})",
     {record("i", "n", "p", false, true, {"a", "b"})}},
    {"records_in_file_order",
     R"({"links":[{"name":"1","path":"a"},["x","2","b"],{"path":"c","name":"3"}]})",
     {record("", "1", "a"), record("x", "2", "b"), record("", "3", "c")}},
    {"name_differing_in_case_is_another_member",
     R"({"links":[{"name":"a","path":"p","IsFavorite":true,"isfavorite":true,"Name":1}]})",
     {record("", "a", "p")}},
    {"names_compared_after_unescaping",
     R"({"\u006cinks":[{"n\u0061me":"a","path":"p","\u0069sFavorite":true,"is\u0047roup":true}]})",
     {record("", "a", "p", true, true)}},
    {"escapes_in_values",
     R"({"links":[{"name":"q\"b\\s\/\b\f\n\r\t","path":"\u00e9\u3042\ud83d\ude00","id":"\u0000"}]})",
     {record("\0"s, "q\"b\\s/\b\f\n\r\t", "é\u3042\U0001F600")}},
    {"raw_utf8_in_strings",
     "{\"links\":[{\"name\":\"\xF0\x9D\x84\x9E\",\"path\":\"\xF4\x8F\xBF\xBF\xC2\x80\"}]}",
     {record("", "\U0001D11E", "\U0010FFFF\u0080")}},
    {"any_member_order",
     R"({"links":[{"path":"p","isGroup":true,"name":"n","linkIds":["x"],"id":"i"}]})",
     {record("i", "n", "p", false, true, {"x"})}},
    {"repeated_unknown_members",
     R"({"o":1,"links":[{"name":"a","path":"p","category":"x","category":"y"}],"o":2})",
     {record("", "a", "p")}},
};

class AcceptedDocument : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedDocument, Reads) {
    const auto list = parse_link_data(GetParam().text);
    // Stops the test on failure, because the next line takes the value.
    ASSERT_TRUE(list.ok()) << list.error();
    EXPECT_EQ(list.value(), GetParam().expected);
}

// The lambda turns the row's name into the suffix, as in Reader/AcceptedDocument.Reads/empty_list,
// so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Reader, AcceptedDocument, testing::ValuesIn(accepted),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Rejected documents -------------------------------------------------------

struct Rejected {
    const char* name;
    // A view made from a plain literal ends at its first NUL. The trailing_nul row therefore uses
    // the sv suffix; without it the text would shrink to {"links":[]}, which is valid.
    std::string_view text;
};

void PrintTo(const Rejected& c, std::ostream* out) { *out << c.name; }

// Each skipped_ row also holds an empty links list, so its failure must come from the skipped
// value: skipping still checks the grammar. In raw literals a backslash reaches the reader, in
// ordinary ones \x80 is already one byte. The encoding rows sit at the edges of UTF-8: C0 AF is a
// two-byte form of '/' (0x2F), ED A0 80 would be U+D800, and F4 90 80 80 would be 0x110000, one
// past the last code point, whose bytes F4 8F BF BF are accepted above.
const Rejected rejected[] = {
    // document shape
    {"empty_text", ""},
    {"whitespace_only", " \r\n"},
    {"byte_order_mark", "\xEF\xBB\xBF{\"links\":[]}"},
    {"trailing_character", "{\"links\":[]}\n x"},
    {"trailing_document", "{\"links\":[]}{}"},
    {"trailing_nul", "{\"links\":[]}\0"sv},
    {"string_document", R"("links")"},
    {"number_document", "1"},
    {"literal_document", "null"},
    {"empty_array_document", "[]"},
    {"array_document_of_two", "[[],[]]"},
    {"array_document_of_object", "[{\"links\":[]}]"},
    {"missing_links", "{}"},
    {"links_in_other_case", R"({"Links":[]})"},
    {"links_twice", R"({"links":[],"links":[]})"},
    {"links_twice_once_escaped", R"({"links":[],"\u006cinks":[]})"},
    {"links_object", R"({"links":{}})"},
    {"links_null", R"({"links":null})"},
    // record shape and member types
    {"record_string", R"({"links":["x"]})"},
    {"record_null", R"({"links":[null]})"},
    {"favorite_null", R"({"links":[{"name":"a","path":"p","isFavorite":null}]})"},
    {"favorite_number", R"({"links":[{"name":"a","path":"p","isFavorite":1}]})"},
    {"favorite_string", R"({"links":[{"name":"a","path":"p","isFavorite":"true"}]})"},
    {"group_null", R"({"links":[{"name":"a","path":"p","isGroup":null}]})"},
    {"group_without_path", R"({"links":[{"name":"g","isGroup":true,"linkIds":[]}]})"},
    {"without_name", R"({"links":[{"id":"i","path":"p"}]})"},
    {"name_number", R"({"links":[{"name":1,"path":"p"}]})"},
    {"path_null", R"({"links":[{"name":"a","path":null}]})"},
    {"id_null", R"({"links":[{"id":null,"name":"a","path":"p"}]})"},
    {"link_ids_null", R"({"links":[{"name":"a","path":"p","linkIds":null}]})"},
    {"link_ids_string", R"({"links":[{"name":"a","path":"p","linkIds":"x"}]})"},
    {"link_ids_with_number", R"({"links":[{"name":"a","path":"p","linkIds":["x",1]}]})"},
    {"link_ids_nested", R"({"links":[{"name":"a","path":"p","linkIds":[["x"]]}]})"},
    {"repeated_name", R"({"links":[{"name":"a","name":"b","path":"p"}]})"},
    {"repeated_name_once_escaped", R"({"links":[{"name":"a","n\u0061me":"b","path":"p"}]})"},
    {"repeated_flag", R"({"links":[{"name":"a","path":"p","isGroup":false,"isGroup":false}]})"},
    {"repeated_link_ids", R"({"links":[{"name":"a","path":"p","linkIds":[],"linkIds":[]}]})"},
    {"record_array_empty", "[[[]]]"},
    {"record_array_of_two", R"([[["i","n"]]])"},
    {"record_array_of_seven", R"([[["i","n","p",false,false,[],"x"]]])"},
    {"record_array_flag_as_string", R"([[["i","n","p","true"]]])"},
    {"record_array_id_null", R"([[[null,"n","p"]]])"},
    {"one_bad_record_among_good", R"({"links":[{"name":"a","path":"p"},{"name":"b"},{"name":"c","path":"p"}]})"},
    // malformed JSON
    {"trailing_comma_in_object", R"({"links":[],})"},
    {"trailing_comma_in_list", R"({"links":[{"name":"a","path":"p"},]})"},
    {"leading_comma_in_array", "[,[]]"},
    {"missing_colon", R"({"links" []})"},
    {"missing_comma", R"({"links":[{"name":"a" "path":"p"}]})"},
    {"unclosed_object", R"({"links":[])"},
    {"unclosed_list", R"({"links":[)"},
    {"unterminated_string", R"({"links":[{"name":"a)"},
    {"single_quotes", "{'links':[]}"},
    {"comment", "{\"links\":[] /* c */}"},
    {"number_member_name", "{1:[]}"},
    // malformed skipped values
    {"skipped_trailing_comma", R"({"x":[1,],"links":[]})"},
    {"skipped_missing_colon", R"({"x":{"a" 1},"links":[]})"},
    {"skipped_mismatched_bracket", R"({"x":[},"links":[]})"},
    {"skipped_unclosed", R"({"links":[],"x":[[[)"},
    {"skipped_leading_zero", R"({"x":01,"links":[]})"},
    {"skipped_bare_point", R"({"x":1.,"links":[]})"},
    {"skipped_leading_point", R"({"x":.5,"links":[]})"},
    {"skipped_bare_minus", R"({"x":-,"links":[]})"},
    {"skipped_plus_sign", R"({"x":+1,"links":[]})"},
    {"skipped_bare_exponent", R"({"x":1e,"links":[]})"},
    {"skipped_short_literal", R"({"x":nul,"links":[]})"},
    {"skipped_capital_literal", R"({"x":True,"links":[]})"},
    {"skipped_nan", R"({"x":NaN,"links":[]})"},
    {"skipped_member_name_number", R"({"x":{1:2},"links":[]})"},
    // strings and text encoding
    {"raw_tab_in_string", "{\"links\":[{\"name\":\"a\tb\",\"path\":\"p\"}]}"},
    {"raw_line_feed_in_skipped_string", "{\"x\":\"a\nb\",\"links\":[]}"},
    {"continuation_byte", "{\"links\":[{\"name\":\"\x80\",\"path\":\"p\"}]}"},
    {"overlong_two_bytes", "{\"links\":[{\"name\":\"\xC0\xAF\",\"path\":\"p\"}]}"},
    {"overlong_three_bytes", "{\"links\":[{\"name\":\"\xE0\x80\xAF\",\"path\":\"p\"}]}"},
    {"encoded_surrogate", "{\"links\":[{\"name\":\"\xED\xA0\x80\",\"path\":\"p\"}]}"},
    {"beyond_last_code_point", "{\"links\":[{\"name\":\"\xF4\x90\x80\x80\",\"path\":\"p\"}]}"},
    {"invalid_lead_byte", "{\"links\":[{\"name\":\"\xF5\x80\x80\x80\",\"path\":\"p\"}]}"},
    {"truncated_sequence", "{\"links\":[{\"name\":\"\xE3\x81\",\"path\":\"p\"}]}"},
    {"truncated_at_end_of_text", "{\"links\":[{\"name\":\"\xE3\x81"},
    {"invalid_utf8_in_skipped_string", "{\"x\":\"\xFF\",\"links\":[]}"},
    {"invalid_utf8_in_member_name", "{\"\xC3\":1,\"links\":[]}"},
    {"non_ascii_outside_strings", "{\"links\":[]\xC2\xA0}"},
    {"unknown_escape", R"({"links":[{"name":"\x41","path":"p"}]})"},
    {"bad_hex_digit", R"({"links":[{"name":"\u12G4","path":"p"}]})"},
    {"short_unicode_escape", R"({"links":[{"name":"\u12","path":"p"}]})"},
    {"lone_high_surrogate", R"({"links":[{"name":"\ud800","path":"p"}]})"},
    {"lone_low_surrogate", R"({"links":[{"name":"\udc00","path":"p"}]})"},
    {"high_surrogate_then_other_escape", R"({"links":[{"name":"\ud800\u0041","path":"p"}]})"},
    {"high_surrogate_then_newline_escape", R"({"links":[{"name":"\ud800\n","path":"p"}]})"},
    {"backslash_at_end_of_text", "{\"links\":[{\"name\":\"\\"},
    {"unicode_escape_at_end_of_text", "{\"links\":[{\"name\":\"\\u00"},
};

class RejectedDocument : public testing::TestWithParam<Rejected> {};

// Checks that there is a failure, not its wording, so messages can be reworded without touching
// the table.
TEST_P(RejectedDocument, Fails) {
    const auto list = parse_link_data(GetParam().text);
    EXPECT_FALSE(list.ok());
}

// The prefix Reader can be used twice because the fixture's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Reader, RejectedDocument, testing::ValuesIn(rejected),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Error texts and depth ----------------------------------------------------

TEST(Reader, ErrorNamesWhatAndWhere) {
    // Positions count bytes from zero. A missing member is reported at the record's opening brace:
    // in {"links":[{"name":"a"}]} that is byte 10. A repeated member is reported at its value,
    // here byte 25, after the escaped name and its colon. Bad UTF-8 is reported at the sequence's
    // first byte.
    const struct {
        std::string_view text;
        // The entire message, compared exactly.
        std::string_view error;
    } cases[] = {
        {"", "expected '{' or '[' at the end of the text"},
        {"\xEF\xBB\xBF[[]]", "expected '{' or '[' at byte 0"},
        {"{\"links\":[]} x", "unexpected text after the document at byte 13"},
        {R"({"links":[{"name":"a"}]})", "record without \"path\" at byte 10"},
        {R"({"links":[{"name":"a","path":"p","isFavorite":null}]})", "expected true or false at byte 46"},
        {R"({"links":[],"\u006cinks":[]})", "repeated member \"links\" at byte 25"},
        {"{\"links\":[{\"name\":\"\xC0\xAF\"}]}", "invalid UTF-8 at byte 19"},
    };
    for (const auto& c : cases) {
        const auto list = parse_link_data(c.text);
        // Ends the whole loop if a text is accepted, since there would be no error to compare.
        ASSERT_FALSE(list.ok()) << c.text;
        EXPECT_EQ(list.error(), c.error) << c.text;
    }
}

// Puts a deep value both before "links" and inside a record, so skipping must cope at either
// place. A reader that used one nested call per level would risk exhausting the stack at this
// depth.
TEST(Reader, SkipsDeepValuesWithoutLimit) {
    constexpr std::size_t depth = 200'000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    // Each round opens one more object as the value of "a". With a depth of 2 the finished text
    // would be {"a":{"a":0}}; the 0 is needed because the innermost member must have a value.
    for (std::size_t i = 0; i < depth; ++i) objects += "{\"a\":";
    objects += '0';
    objects.append(depth, '}');

    for (const auto& deep : {arrays, objects}) {
        const auto list = parse_link_data(R"({"x":)" + deep + R"(,"links":[{"name":"a","path":"p","z":)" + deep +
                                          "}]}");
        ASSERT_TRUE(list.ok()) << list.error();
        EXPECT_EQ(list.value(), LinkList{record("", "a", "p")});
    }
}

// Running out of stack would end the whole test program, so merely returning a failure is part of
// what is checked.
TEST(Reader, RejectsDeepOrUnbalancedNestingWithoutCrashing) {
    constexpr std::size_t depth = 200'000;
    // In order: brackets left open; balanced brackets that hold no valid record; a skipped array
    // that meets a comma where a value is due; and skipped braces where a member name is due.
    const std::string inputs[] = {
        std::string(depth, '['),
        std::string(depth, '[') + std::string(depth, ']'),
        R"({"x":)" + std::string(depth, '[') + R"(,"links":[]})",
        R"({"links":[],"x":)" + std::string(depth, '{'),
    };
    for (const auto& text : inputs) EXPECT_FALSE(parse_link_data(text).ok());
}

// ---- The file -----------------------------------------------------------------

TEST(LinkListFile, IsLinksJsonInTheDataFolderOrBare) {
    // No folder and an empty folder both give the bare relative name, which the system resolves
    // against the current folder.
    EXPECT_EQ(link_list_file(std::nullopt), std::filesystem::path("links.json"));
    EXPECT_EQ(link_list_file(std::filesystem::path()), std::filesystem::path("links.json"));
    EXPECT_EQ(link_list_file(std::filesystem::path("/d/com.tovrandel.app")),
              std::filesystem::path("/d/com.tovrandel.app/links.json"));
}

// GoogleTest builds a new fixture for each test, so every test has its own TempFolder and writes
// links.json itself when it needs one.
class LoadLinkList : public testing::Test {
protected:
    // The name is spelled out here and must agree with what link_list_file gives, or the loads
    // would look for another file.
    void write(std::string_view text) const { folder_.write("links.json", text); }

    // Must be declared before dir_, which is bound from it: members are initialised in declaration
    // order.
    TempFolder folder_{"link_list"};
    const std::filesystem::path& dir_ = folder_.path();
};

TEST_F(LoadLinkList, ReadsTheFileAsItIsOnDiskEachTime) {
    write(page_file);
    auto first = load_link_list(dir_);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value(), page_list);

    // The same path with new contents must give the new list, so a result kept from the first load
    // would fail here.
    write(R"({"links":[["i","n","p"]]})");
    auto second = load_link_list(dir_);
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_EQ(second.value(), LinkList{record("i", "n", "p")});

    // A broken file must give an error even though two good loads came before it; the earlier list
    // is no fallback.
    write("{\"links\":[");
    EXPECT_FALSE(load_link_list(dir_).ok());
}

TEST_F(LoadLinkList, FailsWhenTheFileCannotBeRead) {
    const auto missing = load_link_list(dir_);
    ASSERT_FALSE(missing.ok());
    // The message has to name the file, so that a user can tell what could not be read.
    EXPECT_NE(missing.error().find("links.json"), std::string::npos) << missing.error();

    // Now the name exists but is a folder, so finding the path is not enough for a load to
    // succeed.
    std::filesystem::create_directory(dir_ / "links.json");
    EXPECT_FALSE(load_link_list(dir_).ok());
}

// A FIFO is refused at once, never waited on; a device is refused before it is read.
TEST_F(LoadLinkList, ReadsOnlyARegularFile) {
    // Nothing opens the writing end, so an ordinary blocking open for reading would wait forever
    // and hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "links.json").c_str(), 0600), 0);
    const auto fifo = load_link_list(dir_);
    ASSERT_FALSE(fifo.ok());
    EXPECT_NE(fifo.error().find("not a regular file"), std::string::npos) << fifo.error();

    // The FIFO has to go first, as create_symlink throws when the name is already taken.
    std::filesystem::remove(dir_ / "links.json");
    // /dev/zero has no end, so reading until end of file would keep using more memory.
    std::filesystem::create_symlink("/dev/zero", dir_ / "links.json");
    const auto device = load_link_list(dir_);
    ASSERT_FALSE(device.ok());
    EXPECT_NE(device.error().find("not a regular file"), std::string::npos) << device.error();
}

TEST_F(LoadLinkList, FailsOnAnEmptyFileOrOneWithAByteOrderMark) {
    // An empty file is an error, not an empty list; a list without links has to be written as
    // {"links":[]} or [[]].
    write("");
    EXPECT_FALSE(load_link_list(dir_).ok());
    write("\xEF\xBB\xBF{\"links\":[]}");
    EXPECT_FALSE(load_link_list(dir_).ok());
}

TEST_F(LoadLinkList, WithoutADataFolderReadsFromTheCurrentFolder) {
    write(R"({"links":[{"name":"here","path":"p"}]})");
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // which would leave the test early and let later tests run from the temporary folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    const auto list = load_link_list(std::nullopt);
    std::filesystem::current_path(previous);

    ASSERT_TRUE(list.ok()) << list.error();
    EXPECT_EQ(list.value(), LinkList{record("", "here", "p")});
}

}  // namespace
}  // namespace tovrandel
