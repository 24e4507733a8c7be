/*
 * Runs the store commands by name with JSON arguments, as the channel would, but without a page. A
 * load gives a resource id, and the other commands find their store by that id. Changes stay in
 * memory until a save writes them, so many tests compare the file on disk with what the commands
 * answer. A second `StoreCommands` object on the same folder takes the part of a later process,
 * since it has no open stores and must read the file. The failure tests check that a refused
 * command leaves the file as it was.
 */
#include "store_commands.hpp"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "fw/bounded_input.hpp"

#include "test_support/temp_folder.hpp"

namespace fw::facilities {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An array nested `depth` levels deep, built without recursion.
json nested_array(std::size_t depth) {
    // The empty array is already level one, so the loop adds `depth - 1` around it: a depth of 3
    // gives `[[[]]]`. Moving the value keeps each step from copying all the levels below.
    json value = json::array();
    for (std::size_t level = 1; level < depth; ++level) value = json::array({std::move(value)});
    return value;
}

class StoreCommandsTest : public ::testing::Test {
protected:
    // The data folder does not exist until something is saved.
    fs::path data_dir() const { return folder_.path() / "com.tovrandel.app"; }

    // The data folder is passed as a function that may fail, not as a path. Taking the command
    // object as a parameter lets a test run a second one on the same folder.
    Result<json> run(StoreCommands& commands, std::string_view command, json args) {
        return commands.run(command, args, [this] { return Result<fs::path>(data_dir()); });
    }
    Result<json> run(std::string_view command, json args) { return run(commands_, command, std::move(args)); }

    // For commands that must succeed. A failure is recorded and null returned, so the test goes
    // on; the error text is only asked for when the expectation fails.
    json ok(std::string_view command, json args) {
        auto result = run(command, std::move(args));
        EXPECT_TRUE(result.ok()) << command << ": " << result.error();
        return result.ok() ? *result : json();
    }

    json load(const std::string& path) { return ok("load", {{"path", path}}); }

    TempFolder folder_;
    StoreCommands commands_;
};

TEST_F(StoreCommandsTest, WritesTheFileFormByteForByteAndKeepsForeignMembers) {
    fs::create_directories(data_dir());
    // `extra` is not set by any command in this test, so it reaches the saved file only if the
    // load keeps members it was not asked about.
    write_bytes(data_dir() / "links.json", R"({"extra":{"z":[1,"x"],"a":{}}})");
    json rid = load("links.json");

    // Members arrive in the page's order; the file lists them in byte order.
    auto links = json::parse(R"([
      {"id": "0b7a3c1e-2f4d-4a5b-8c6d-7e8f9a0b1c2d", "name": "検索 \"引用\" \\ タブ\t制御\u0001/",
       "path": "https://example.com/?q=日本語", "category": "Web", "isPinned": false,
       "isFavorite": true, "isGroup": false, "linkIds": []},
      {"id": "g1", "name": "まとめ", "path": "", "category": "グループ", "isPinned": true,
       "isFavorite": false, "isGroup": true, "linkIds": ["0b7a3c1e-2f4d-4a5b-8c6d-7e8f9a0b1c2d"]}
    ])");
    ok("set", {{"rid", rid}, {"key", "links"}, {"value", links}});
    ok("save", {{"rid", rid}});

    // Comparing whole files makes indentation, escapes and the order of members part of the check.
    EXPECT_EQ(read_bytes(data_dir() / "links.json"), read_bytes(fs::path(FIXTURES_DIR) / "links.json"));
}

TEST_F(StoreCommandsTest, TheSameFileGivesTheSameResourceId) {
    json links = load("links.json");
    EXPECT_TRUE(links.is_number_unsigned());
    EXPECT_EQ(load("links.json"), links);
    // The path is normalised before the open stores are searched; otherwise two stores would write
    // to the same file.
    EXPECT_EQ(load("./links.json"), links);
    EXPECT_NE(load("settings.json"), links);

    EXPECT_EQ(ok("get_store", {{"path", "links.json"}}), links);
    // `get_store` looks among the open stores and opens none: a path that was not loaded gives
    // null.
    EXPECT_EQ(ok("get_store", {{"path", "other.json"}}), nullptr);

    // The first close reports that it closed something, the second that there was nothing left to
    // close. After that the id leads nowhere, so `get` fails with it.
    EXPECT_TRUE(commands_.close(links.get<ResourceId>()));
    EXPECT_FALSE(commands_.close(links.get<ResourceId>()));
    EXPECT_FALSE(run("get", {{"rid", links}, {"key", "links"}}).ok());
    EXPECT_NE(load("links.json"), links) << "a closed id is not handed out again";
}

TEST_F(StoreCommandsTest, AMissingFileGivesAnEmptyStoreAndNoFileUntilSaved) {
    json rid = load("settings.json");
    EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "settings"}}), json::array({nullptr, false}));
    EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
    // Neither the load nor the reads create the data folder. The save below makes both the folder
    // and the file.
    EXPECT_FALSE(fs::exists(data_dir()));

    ok("save", {{"rid", rid}});
    EXPECT_EQ(read_bytes(data_dir() / "settings.json"), "{}");
}

TEST_F(StoreCommandsTest, SetSaveAndLoadInAFreshProcess) {
    json rid = load("settings.json");
    json settings = {{"viewMode", "grid"}, {"theme", "rose"}};
    ok("set", {{"rid", rid}, {"key", "settings"}, {"value", settings}});
    // A stored null counts as present, which the flag in the next answer shows.
    ok("set", {{"rid", rid}, {"key", "empty"}, {"value", nullptr}});
    EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "empty"}}), json::array({nullptr, true}));
    ok("save", {{"rid", rid}});

    StoreCommands next_run;
    auto again = run(next_run, "load", {{"path", "settings.json"}});
    ASSERT_TRUE(again.ok()) << again.error();
    auto got = run(next_run, "get", {{"rid", *again}, {"key", "settings"}});
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, json::array({settings, true}));
}

TEST_F(StoreCommandsTest, KeyCommands) {
    json rid = load("links.json");
    // The keys are set as b, then a, but the listings come back sorted by key, and `keys`,
    // `values` and `entries` agree on that order.
    ok("set", {{"rid", rid}, {"key", "b"}, {"value", 2}});
    ok("set", {{"rid", rid}, {"key", "a"}, {"value", "one"}});

    EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "a"}}), true);
    EXPECT_EQ(ok("keys", {{"rid", rid}}), json::parse(R"(["a", "b"])"));
    EXPECT_EQ(ok("values", {{"rid", rid}}), json::parse(R"(["one", 2])"));
    EXPECT_EQ(ok("entries", {{"rid", rid}}), json::parse(R"([["a", "one"], ["b", 2]])"));
    EXPECT_EQ(ok("length", {{"rid", rid}}), 2);

    // The answer tells whether there was anything to delete, so deleting the same key again gives
    // false without being an error.
    EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), true);
    EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), false);
    EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "a"}}), false);

    ok("clear", {{"rid", rid}});
    EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
    ok("set", {{"rid", rid}, {"key", "c"}, {"value", 3}});
    // Key c was added after the clear, so the empty list below is the work of `reset`.
    ok("reset", {{"rid", rid}});
    EXPECT_EQ(ok("keys", {{"rid", rid}}), json::array());
}

TEST_F(StoreCommandsTest, ReloadReadsTheFileAgain) {
    json rid = load("links.json");
    // This value is not saved, and the reload is expected to drop it in favour of what the file
    // holds.
    ok("set", {{"rid", rid}, {"key", "links"}, {"value", json::array()}});
    fs::create_directories(data_dir());
    write_bytes(data_dir() / "links.json", R"({"links": [1]})");
    ok("reload", {{"rid", rid}});
    EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "links"}}), json::parse("[[1], true]"));

    // A reload that fails keeps the values already in memory. It also blocks saving, because a
    // save would now overwrite contents that the store has not seen.
    write_bytes(data_dir() / "links.json", "{oops");
    EXPECT_FALSE(run("reload", {{"rid", rid}}).ok());
    EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "links"}}), json::parse("[[1], true]"));
    auto saved = run("save", {{"rid", rid}});
    ASSERT_FALSE(saved.ok()) << "a file the store could not read is not replaced";
    EXPECT_NE(saved.error().find("could not be read"), std::string::npos) << saved.error();
    EXPECT_EQ(read_bytes(data_dir() / "links.json"), "{oops");

    // Once a reload has read the file, saving is allowed again.
    write_bytes(data_dir() / "links.json", R"({"links": [2]})");
    ok("reload", {{"rid", rid}});
    ok("save", {{"rid", rid}});
}

// The file must stay readable: a value that would make the document deeper than the limit is
// refused and nothing is written; one level less is stored and read back.
TEST_F(StoreCommandsTest, RefusesValuesNestedPastTheLimitAndWritesNothing) {
    json rid = load("links.json");
    ok("set", {{"rid", rid}, {"key", "links"}, {"value", json::array()}});
    ok("save", {{"rid", rid}});
    const std::string before = read_bytes(data_dir() / "links.json");

    // The store's own object takes one level of the document, which leaves a value one less than
    // `max_json_depth`; hence the 511 in the message.
    for (std::size_t depth : {max_json_depth, std::size_t{10000}, std::size_t{100000}}) {
        json args = {{"rid", rid}, {"key", "links"}};
        // The deep value is moved into the arguments and on into `run`. Copying nested arrays
        // recurses once for each level, and 100000 levels could exhaust the stack.
        args["value"] = nested_array(depth);
        auto set = run("set", std::move(args));
        ASSERT_FALSE(set.ok()) << depth;
        EXPECT_NE(set.error().find("nested deeper than 511 levels"), std::string::npos) << set.error();
        // The save succeeds and writes the old contents, so the refused value did not get into
        // memory either.
        ok("save", {{"rid", rid}});
        EXPECT_EQ(read_bytes(data_dir() / "links.json"), before) << depth;
    }

    json args = {{"rid", rid}, {"key", "links"}};
    // The deepest value that still fits. A fresh object then loads the file, which shows that what
    // `set` accepts can also be read back.
    args["value"] = nested_array(max_json_depth - 1);
    ok("set", std::move(args));
    ok("save", {{"rid", rid}});
    StoreCommands fresh;
    auto reloaded = run(fresh, "load", {{"path", "links.json"}});
    ASSERT_TRUE(reloaded.ok()) << reloaded.error();
}

// A store whose file is a FIFO, a device or a dangling link fails to load at once; nothing
// is created for the link's target.
TEST_F(StoreCommandsTest, SpecialFilesFailTheLoadAtOnce) {
    fs::create_directories(data_dir());
    // No writer ever opens the FIFO, so a load that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((data_dir() / "links.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", data_dir() / "settings.json");
    // The dangling link must not pass for a missing file, which would give an empty store: a save
    // through the link could then create a file somewhere else.
    fs::create_symlink(folder_.path() / "elsewhere" / "state.json", data_dir() / "state.json");
    for (const char* path : {"links.json", "settings.json", "state.json"}) {
        auto loaded = run("load", {{"path", path}});
        ASSERT_FALSE(loaded.ok()) << path;
        EXPECT_NE(loaded.error().find(path), std::string::npos) << loaded.error();
    }
    EXPECT_FALSE(fs::exists(folder_.path() / "elsewhere"));
}

TEST_F(StoreCommandsTest, AMalformedFileFailsTheLoadAndStaysAsItWas) {
    fs::create_directories(data_dir());
    const std::string broken = "{\"links\": [ {\"name\": \"half";
    write_bytes(data_dir() / "links.json", broken);

    auto loaded = run("load", {{"path", "links.json"}});
    ASSERT_FALSE(loaded.ok());
    // The message carries the full path, so a user can find the broken file.
    EXPECT_NE(loaded.error().find((data_dir() / "links.json").string()), std::string::npos) << loaded.error();
    // The second load fails like the first. If the failed attempt had left a store open, this one
    // would return its id.
    EXPECT_FALSE(run("load", {{"path", "links.json"}}).ok()) << "a failed load opens no store";
    EXPECT_EQ(ok("get_store", {{"path", "links.json"}}), nullptr);
    EXPECT_EQ(read_bytes(data_dir() / "links.json"), broken);
}

TEST_F(StoreCommandsTest, RefusesPathsOutsideTheDataFolder) {
    // `sub/../../links.json` starts inside the folder and climbs out later, so looking at the
    // first part of a path is not enough. The empty path, `sub/` and `.` name no file.
    for (std::string path : {"/etc/passwd", "../links.json", "sub/../../links.json", "..", "", "sub/", "."}) {
        auto loaded = run("load", {{"path", path}});
        EXPECT_FALSE(loaded.ok()) << '"' << path << '"';
    }
    // This is where `../links.json` would have ended up.
    EXPECT_FALSE(fs::exists(folder_.path() / "links.json"));

    // A path into a subfolder is accepted, and the save creates the folder on the way.
    json rid = load("sub/links.json");
    ok("save", {{"rid", rid}});
    EXPECT_TRUE(fs::exists(data_dir() / "sub" / "links.json"));
}

TEST_F(StoreCommandsTest, RefusesBadArguments) {
    json rid = load("links.json");
    struct Case {
        const char* command;
        json args;
    };
    // In order: no path, a path of the wrong type, no key, an id given as text, a negative id, an
    // id that was not handed out, and arguments that are not an object. Each must come back as a
    // failed result; an exception from the JSON library would end the test instead.
    for (const auto& [command, args] : std::initializer_list<Case>{
             {"load", json::object()},
             {"load", {{"path", 5}}},
             {"get", {{"rid", rid}}},
             {"get", {{"rid", "1"}, {"key", "a"}}},
             {"get", {{"rid", -1}, {"key", "a"}}},
             {"set", {{"rid", 999}, {"key", "a"}, {"value", 1}}},
             {"save", json::array()},
         }) {
        EXPECT_FALSE(run(command, args).ok()) << command << " " << args;
    }
    // Deleting a key goes by the name `delete`, so `remove` is unknown.
    EXPECT_FALSE(StoreCommands::knows("remove"));
    EXPECT_TRUE(StoreCommands::knows("get_store"));
}

TEST_F(StoreCommandsTest, NoDataFolderIsAClearError) {
    // The lookup of the folder fails here, and its message has to survive into the error of the
    // load.
    auto loaded = commands_.run("load", {{"path", "links.json"}}, [] { return Result<fs::path>(err("HOME unset")); });
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("HOME unset"), std::string::npos);
}

}  // namespace
}  // namespace fw::facilities
