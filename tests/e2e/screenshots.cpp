// Writes PNG screenshots of the running program: what the user sees, for anyone to look at.
// Usage: tovrandel_screenshots OUTPUT_DIR [LINKS_JSON]

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "harness.hpp"

namespace {

// One picture to take and the state the program starts in for it; `name` becomes the file name of
// the PNG, so two scenes must not share one.
struct Scene {
    // The defaults let a row stop after the script, but arguments are positional: a scene with its
    // own links must also spell out the width and an empty hover. In the initialisers the name
    // outside the parentheses is the member and the one inside is the parameter.
    Scene(std::string name, std::string settings, bool dark, std::string script, int width = 820,
          std::string hover = "", std::string links = "")
        : name(std::move(name)),
          settings(std::move(settings)),
          dark(dark),
          script(std::move(script)),
          width(width),
          hover(std::move(hover)),
          links(std::move(links)) {}

    std::string name;
    std::string settings;  // settings.json
    bool dark;
    std::string script;  // run in the page before the picture is taken
    int width;           // of the window; the height stays the default 840
    std::string hover;   // the pointer rests over the first element that matches
    std::string links;   // links.json in place of the one given, when not empty
};

// The names are inserted without escaping, so only plain words may be passed.
std::string settings_json(const std::string& theme, const std::string& view) {
    return "{\n  \"settings\": {\n    \"theme\": \"" + theme + "\",\n    \"viewMode\": \"" + view + "\"\n  }\n}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_DIR [LINKS_JSON]\n";
        return 2;
    }
    // The path is later sent to the host for it to write to, so it must not depend on the
    // directory this program was started in.
    std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    std::string links;
    if (argc > 2) {
        // Read as raw bytes and handed on unparsed. If the file is empty or cannot be read,
        // `links` stays empty and the scenes start without a links.json, unless they bring their
        // own.
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        links = text.str();
    }

    // Scripts run as async functions; `until` waits for an element of the page.
    const std::string until =
        "const until = async (selector) => { for (let i = 0; i < 200; ++i) { const found = "
        "document.querySelector(selector); if (found) return found; await new Promise((r) => setTimeout(r, 25)); } "
        "throw new Error('no ' + selector); };";
    // `until` looks 200 times, 25 ms apart, so about 5 seconds, and then throws, which fails that
    // scene. Rows that wait for a table row or a card therefore need a list with links in it, and
    // the hover scenes need a card that is the third child of its parent. The group dialog ticks
    // the fourth box before the first, and the optional calls skip a box that is not there.
    const std::vector<Scene> scenes = {
        {"table-light", settings_json("zinc", "table"), false, ""},
        {"table-dark", settings_json("zinc", "table"), true, ""},
        {"table-light-1024", settings_json("zinc", "table"), false, "", 1024},
        {"table-light-1280", settings_json("zinc", "table"), false, "", 1280},
        {"table-editing", settings_json("zinc", "table"), false,
         until + "(await until('tbody tr[data-id] button[aria-label=\"編集\"]')).click();"},
        {"grid-light", settings_json("blue", "grid"), false, ""},
        {"grid-hover", settings_json("blue", "grid"), false, "", 820, "li[data-id]:nth-child(3)"},
        {"grid-hover-1024", settings_json("blue", "grid"), false, "", 1024, "li[data-id]:nth-child(3)"},
        {"grid-hover-1280", settings_json("blue", "grid"), false, "", 1280, "li[data-id]:nth-child(3)"},
        {"grid-dark", settings_json("rose", "grid"), true, ""},
        {"settings-panel", settings_json("green", "table"), false,
         until + "(await until('button[title=\"設定\"]')).click();"},
        {"settings-panel-1280", settings_json("green", "table"), false,
         until + "(await until('button[title=\"設定\"]')).click();", 1280},
        {"context-menu", settings_json("zinc", "table"), false,
         until + "const row = await until('tbody tr[data-id]');"
                 "row.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, clientX: 700, clientY: 380}));"},
        {"group-dialog", settings_json("zinc", "table"), false,
         until + "(await until('button[aria-label=\"グループ追加\"]')).click();"
                 "const boxes = [...(await until('[role=dialog]')).querySelectorAll('input[type=checkbox]')];"
                 "boxes[3]?.click(); boxes[0]?.click();"},
        {"edit-dialog-dark", settings_json("slate", "grid"), true,
         until + "(await until('li[data-id] button[aria-label=\"編集\"]')).click();"},
        // A hand edit left a stray comma: the page says so and changes nothing.
        {"broken-list", settings_json("zinc", "table"), false, until + "await until('[role=alert]');", 820, "",
         "{\n  \"links\": [\n    {\"id\": \"a\", \"name\": \"社内ポータル\", \"path\": "
         "\"https://portal.example.com/\"},\n  ]\n}"},
    };

    int failures = 0;
    for (const auto& scene : scenes) {
        // Caught per scene, so one that fails is reported and counted while the rest are still
        // taken.
        try {
            e2e::HostOptions options;
            options.files["settings.json"] = scene.settings;
            if (!scene.links.empty()) options.files["links.json"] = scene.links;
            else if (!links.empty()) options.files["links.json"] = links;
            // A new host for each scene: theme, open dialogs and window size cannot carry over to
            // the next picture.
            e2e::Host host(std::move(options));
            host.wait_for_page();
            // Scheme and width are set before the script runs, so whatever it opens is laid out in
            // the final size and colours.
            if (scene.dark) host.request({{"op", "color-scheme"}, {"dark", true}});
            // 820 stands for the width the window already has, so such scenes need no resize.
            if (scene.width != 820) host.resize(scene.width);
            if (!scene.script.empty()) host.eval(scene.script);
            // Gives the page 600 ms to settle after the changes above, before positions are
            // measured or the picture is taken.
            host.eval("await new Promise((done) => setTimeout(done, 600));");
            if (!scene.hover.empty()) {
                // Measured only now because resizing or the script may have moved the element. The
                // pointer goes to the middle of its box: left 100 and width 200 give x = 200.
                // `dump` turns the selector into a quoted script string.
                auto centre = host.eval(until + "const box = (await until(" + nlohmann::json(scene.hover).dump() +
                                        ")).getBoundingClientRect();"
                                        "return [box.left + box.width / 2, box.top + box.height / 2];");
                host.request({{"op", "pointer"}, {"kind", "move"}, {"x", centre[0]}, {"y", centre[1]}});
                // Time for the hover styles to show before the snapshot.
                host.eval("await new Promise((done) => setTimeout(done, 300));");
            }
            auto path = (out / (scene.name + ".png")).string();
            auto answer = host.request({{"op", "snapshot"}, {"path", path}});
            // An answer without "ok" counts as a failure as well. The throw lands in the handler
            // below, so a path is printed only for a picture the host reported as written.
            if (!answer.value("ok", false))
                throw std::runtime_error(answer.value("error", std::string("snapshot failed")));
            std::cout << path << "\n";
        } catch (const std::exception& failure) {
            std::cerr << scene.name << ": " << failure.what() << "\n";
            ++failures;
        }
    }
    // The count is reduced to 0 or 1 because an exit status keeps only its low eight bits on
    // Linux, where 256 failures would read as success. Status 2 is left for wrong usage.
    return failures ? 1 : 0;
}
