#include "store_commands.hpp"

#include <string>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace fw::facilities {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class StoreCommandsTest : public ::testing::Test {
protected:
    // The data folder does not exist until something is saved.
    fs::path data_dir() const { return folder_.path() / "com.tovrandel.app"; }

    Result<json> run(StoreCommands& commands, std::string_view command, json args) {
        return commands.run(command, args, [this] { return Result<fs::path>(data_dir()); });
    }
    Result<json> run(std::string_view command, json args) { return run(commands_, command, std::move(args)); }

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

    EXPECT_EQ(read_bytes(data_dir() / "links.json"), read_bytes(fs::path(FIXTURES_DIR) / "links.json"));
}

TEST_F(StoreCommandsTest, TheSameFileGivesTheSameResourceId) {
    json links = load("links.json");
    EXPECT_TRUE(links.is_number_unsigned());
    EXPECT_EQ(load("links.json"), links);
    EXPECT_EQ(load("./links.json"), links);
    EXPECT_NE(load("settings.json"), links);

    EXPECT_EQ(ok("get_store", {{"path", "links.json"}}), links);
    EXPECT_EQ(ok("get_store", {{"path", "other.json"}}), nullptr);

    EXPECT_TRUE(commands_.close(links.get<ResourceId>()));
    EXPECT_FALSE(commands_.close(links.get<ResourceId>()));
    EXPECT_FALSE(run("get", {{"rid", links}, {"key", "links"}}).ok());
    EXPECT_NE(load("links.json"), links) << "a closed id is not handed out again";
}

TEST_F(StoreCommandsTest, AMissingFileGivesAnEmptyStoreAndNoFileUntilSaved) {
    json rid = load("settings.json");
    EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "settings"}}), json::array({nullptr, false}));
    EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
    EXPECT_FALSE(fs::exists(data_dir()));

    ok("save", {{"rid", rid}});
    EXPECT_EQ(read_bytes(data_dir() / "settings.json"), "{}");
}

TEST_F(StoreCommandsTest, SetSaveAndLoadInAFreshProcess) {
    json rid = load("settings.json");
    json settings = {{"viewMode", "grid"}, {"theme", "rose"}};
    ok("set", {{"rid", rid}, {"key", "settings"}, {"value", settings}});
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
    ok("set", {{"rid", rid}, {"key", "b"}, {"value", 2}});
    ok("set", {{"rid", rid}, {"key", "a"}, {"value", "one"}});

    EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "a"}}), true);
    EXPECT_EQ(ok("keys", {{"rid", rid}}), json::parse(R"(["a", "b"])"));
    EXPECT_EQ(ok("values", {{"rid", rid}}), json::parse(R"(["one", 2])"));
    EXPECT_EQ(ok("entries", {{"rid", rid}}), json::parse(R"([["a", "one"], ["b", 2]])"));
    EXPECT_EQ(ok("length", {{"rid", rid}}), 2);

    EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), true);
    EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), false);
    EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "a"}}), false);

    ok("clear", {{"rid", rid}});
    EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
    ok("set", {{"rid", rid}, {"key", "c"}, {"value", 3}});
    ok("reset", {{"rid", rid}});
    EXPECT_EQ(ok("keys", {{"rid", rid}}), json::array());
}

TEST_F(StoreCommandsTest, ReloadReadsTheFileAgain) {
    json rid = load("links.json");
    ok("set", {{"rid", rid}, {"key", "links"}, {"value", json::array()}});
    fs::create_directories(data_dir());
    write_bytes(data_dir() / "links.json", R"({"links": [1]})");
    ok("reload", {{"rid", rid}});
    EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "links"}}), json::parse("[[1], true]"));

    write_bytes(data_dir() / "links.json", "{oops");
    EXPECT_FALSE(run("reload", {{"rid", rid}}).ok());
    EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "links"}}), json::parse("[[1], true]"));
    EXPECT_EQ(read_bytes(data_dir() / "links.json"), "{oops");
}

TEST_F(StoreCommandsTest, AMalformedFileFailsTheLoadAndStaysAsItWas) {
    fs::create_directories(data_dir());
    const std::string broken = "{\"links\": [ {\"name\": \"half";
    write_bytes(data_dir() / "links.json", broken);

    auto loaded = run("load", {{"path", "links.json"}});
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find((data_dir() / "links.json").string()), std::string::npos) << loaded.error();
    EXPECT_FALSE(run("load", {{"path", "links.json"}}).ok()) << "a failed load opens no store";
    EXPECT_EQ(ok("get_store", {{"path", "links.json"}}), nullptr);
    EXPECT_EQ(read_bytes(data_dir() / "links.json"), broken);
}

TEST_F(StoreCommandsTest, RefusesPathsOutsideTheDataFolder) {
    for (std::string path : {"/etc/passwd", "../links.json", "sub/../../links.json", "..", "", "sub/", "."}) {
        auto loaded = run("load", {{"path", path}});
        EXPECT_FALSE(loaded.ok()) << '"' << path << '"';
    }
    EXPECT_FALSE(fs::exists(folder_.path() / "links.json"));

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
    EXPECT_FALSE(StoreCommands::knows("remove"));
    EXPECT_TRUE(StoreCommands::knows("get_store"));
}

TEST_F(StoreCommandsTest, NoDataFolderIsAClearError) {
    auto loaded = commands_.run("load", {{"path", "links.json"}}, [] { return Result<fs::path>(err("HOME unset")); });
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("HOME unset"), std::string::npos);
}

}  // namespace
}  // namespace fw::facilities
