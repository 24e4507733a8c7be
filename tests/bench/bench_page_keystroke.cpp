// The page's work per keystroke in the search field: filter, sort and render of the list, at
// 1,000 and 5,000 records, in the table and in the grid, in the real page in WebKitGTK.
//
// Each keystroke is timed in the page with performance.now() from just before the input event is
// dispatched: its work until the page's effects have run and style and layout have been brought up to
// date (forced by reading a box; paint is not included), and its time until the frame that shows its
// result has been rendered (a message posted from the next animation frame arrives after that frame's
// style, layout and paint), so no figure of the second kind is below the wait for the next frame. The query is typed
// one letter at a time and then erased one letter at a time, back to the whole list. The list draws only the rows in
// view, so the figure is the filter and sort of all records plus the drawing of one window of rows.
//
// Run as: dbus-run-session -- xvfb-run -a bench_page_keystroke
// For profiling: KEYSTROKE_VIEWS=table (or grid) runs one view; KEYSTROKE_BREAKDOWN=1 prints the slowest
// keystrokes split into script, style and layout, the wait for the frame and the frame itself (paint);
// KEYSTROKE_CSS adds a style sheet to the page (to try what a rule costs); KEYSTROKE_PAUSE_S waits before
// typing (to attach the engine's remote inspector).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.hpp"

namespace {

constexpr int kRounds = 3;
constexpr char kQuery[] = "link number 12";

std::string links_file(std::size_t records) {
    nlohmann::json links = nlohmann::json::array();
    for (std::size_t i = 0; i < records; ++i) {
        links.push_back({{"id", "id-" + std::to_string(i)},
                         {"name", "Link number " + std::to_string(i)},
                         {"path", "https://example.org/pages/" + std::to_string(i)},
                         {"category", i % 3 ? "Web" : "Docs"},
                         {"isPinned", i % 50 == 0},
                         {"isFavorite", i % 997 == 0},
                         {"isGroup", false},
                         {"linkIds", nlohmann::json::array()}});
    }
    return nlohmann::json{{"links", links}}.dump(2);
}

const std::string kDrawnRows = "document.querySelectorAll('section[data-view] [data-id]').length";

// Types the query into the search field and erases it again; answers the milliseconds per keystroke,
// and whether a search for the last record's name finds it (all records were loaded).
std::string typing_script(int rounds, std::size_t records, const std::string& extra_css, bool breakdown) {
    return R"(
const field = document.querySelector('#search');
// Resolves after the next frame has been drawn, with the moment that frame began.
const rendered = () => new Promise((done) => requestAnimationFrame(() => {
  const frameStart = performance.now();
  const channel = new MessageChannel();
  channel.port1.onmessage = () => done(frameStart);
  channel.port2.postMessage(null);
}));
const query = )" +
           nlohmann::json(kQuery).dump() + R"(;
const texts = [];
for (let n = 1; n <= query.length; ++n) texts.push(query.slice(0, n));
for (let n = query.length - 1; n >= 0; --n) texts.push(query.slice(0, n));
const list = document.querySelector('section[data-view]');
const extraCss = )" +
           nlohmann::json(extra_css).dump() + R"(;
if (extraCss) { const style = document.createElement('style'); style.textContent = extraCss; document.head.append(style); }
const work = [];
const parts = [];
let forced = 0;
if ()" + std::string(breakdown ? "true" : "false") +
           R"() {
  // Box reads force style and layout: their time is counted as style and layout, not as script.
  const original = Element.prototype.getBoundingClientRect;
  Element.prototype.getBoundingClientRect = function () { const t = performance.now(); const r = original.call(this); forced += performance.now() - t; return r; };
}
const type = async (text) => {
  await rendered();
  forced = 0;
  const start = performance.now();
  field.value = text;
  field.dispatchEvent(new InputEvent('input', { bubbles: true }));
  await Promise.resolve();
  const scripted = performance.now();
  list.getBoundingClientRect();  // style and layout now, so that they count as the keystroke's work
  const laidOut = performance.now();
  work.push(laidOut - start);
  const frameStart = await rendered();
  const end = performance.now();
  parts.push([end - start, scripted - start - forced, laidOut - scripted + forced, frameStart - laidOut, end - frameStart, text.length]);
  return end - start;
};
const times = [];
for (let round = 0; round < )" +
           std::to_string(rounds) + R"(; ++round) {
  for (const text of texts) times.push(await type(text));
}
const last = )" +
           std::to_string(records - 1) + R"(;
await type('Link number ' + last);
const lastFound = document.querySelector('section[data-view] [data-id="id-' + last + '"]') !== null;
await type('');
return { times, work, lastFound, parts };
)";
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

}  // namespace

int main() {
    const char* css_env = std::getenv("KEYSTROKE_CSS");
    const std::string extra_css = css_env ? css_env : "";
    const char* views_env = std::getenv("KEYSTROKE_VIEWS");
    const std::string views = views_env ? views_env : "table,grid";
    const bool breakdown = std::getenv("KEYSTROKE_BREAKDOWN") != nullptr;
    std::printf("%-34s %8s %11s %11s %11s  %s\n", "search keystroke", "records", "median ms", "p90 ms", "max ms",
                "goal");
    std::fflush(stdout);  // before the host is forked, which would print it again
    for (const char* view : {"table", "grid"})
        for (const std::size_t records : {1'000, 5'000}) {
            if (views.find(view) == std::string::npos) continue;
            e2e::Host host(e2e::HostOptions::with_files(
                {{"links.json", links_file(records)},
                 {"settings.json", std::string(R"({"settings": {"viewMode": ")") + view + R"("}})"}}));
            host.wait_for_page();
            // The list arrives all at once, so its first drawn row means every record is there.
            if (!host.wait_until(kDrawnRows + " > 0", std::chrono::seconds(30))) {
                std::fprintf(stderr, "the list of %zu records was not drawn: %s\n", records,
                             host.standard_error().c_str());
                return 1;
            }
            if (const char* pause = std::getenv("KEYSTROKE_PAUSE_S"))
                std::this_thread::sleep_for(std::chrono::seconds(std::atoi(pause)));
            const nlohmann::json result = host.eval(typing_script(kRounds, records, extra_css, breakdown));
            if (!result["lastFound"].get<bool>()) {
                std::fprintf(stderr, "the search did not find the last of %zu records\n", records);
                return 1;
            }
            const auto times = result["times"].get<std::vector<double>>();
            const auto work = result["work"].get<std::vector<double>>();
            std::printf("%-34s %8zu %11.1f %11.1f %11.1f  %s\n",
                        (std::string(view) + " work: script, style, layout").c_str(), records, percentile(work, 0.5),
                        percentile(work, 0.9), percentile(work, 1.0), "p90 <= 16");
            std::printf("%-34s %8zu %11.1f %11.1f %11.1f  %s\n", (std::string(view) + " to its painted frame").c_str(),
                        records, percentile(times, 0.5), percentile(times, 0.9), percentile(times, 1.0), "max <= 33");
            if (breakdown) {
                auto parts = result["parts"].get<std::vector<std::vector<double>>>();
                std::sort(parts.begin(), parts.end(), [](auto& a, auto& b) { return a[0] > b[0]; });
                for (std::size_t i = 0; i < std::min<std::size_t>(6, parts.size()); ++i)
                    std::printf(
                        "   slow: total %5.1f script %5.1f style+layout %5.1f wait %5.1f frame %5.1f letters %2.0f\n",
                        parts[i][0], parts[i][1], parts[i][2], parts[i][3], parts[i][4], parts[i][5]);
            }
            std::fflush(stdout);
        }
    return 0;
}
