// The page's work per keystroke in the search field: filter, sort and render of the list, at
// 1,000 and 5,000 records, in the real page in WebKitGTK.
//
// Each keystroke is timed in the page with performance.now() from just before the input event is
// dispatched until the frame that shows its result has been rendered (a message posted from the next
// animation frame arrives after that frame's style, layout and paint). The query is typed one letter
// at a time and then erased one letter at a time, back to the whole list.
//
// Run as: dbus-run-session -- xvfb-run -a bench_page_keystroke

#include <algorithm>
#include <cstdio>
#include <string>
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

const std::string kListItems = "document.querySelectorAll('section[data-view] [data-id]').length";

// Types the query into the search field and erases it again; answers the milliseconds per keystroke.
std::string typing_script(int rounds) {
    return R"(
const field = document.querySelector('#search');
const rendered = () => new Promise((done) => requestAnimationFrame(() => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => done();
  channel.port2.postMessage(null);
}));
const query = )" + nlohmann::json(kQuery).dump() + R"(;
const texts = [];
for (let n = 1; n <= query.length; ++n) texts.push(query.slice(0, n));
for (let n = query.length - 1; n >= 0; --n) texts.push(query.slice(0, n));
const times = [];
let narrowest = Infinity;
for (let round = 0; round < )" + std::to_string(rounds) + R"(; ++round) {
  for (const text of texts) {
    await rendered();
    const start = performance.now();
    field.value = text;
    field.dispatchEvent(new InputEvent('input', { bubbles: true }));
    await rendered();
    times.push(performance.now() - start);
    narrowest = Math.min(narrowest, )" + kListItems + R"();
  }
}
return { times, narrowest };
)";
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

}  // namespace

int main() {
    std::printf("%-28s %8s %11s %11s %11s %9s\n", "search keystroke", "records", "median ms", "p90 ms", "max ms",
                "narrowest");
    std::fflush(stdout);  // before the host is forked, which would print it again
    for (const std::size_t records : {1'000, 5'000}) {
        e2e::Host host(e2e::HostOptions::with_files({{"links.json", links_file(records)}}));
        host.wait_for_page();
        if (!host.wait_until(kListItems + " === " + std::to_string(records), std::chrono::seconds(30))) {
            std::fprintf(stderr, "the list did not show %zu records: %s\n", records, host.standard_error().c_str());
            return 1;
        }
        const nlohmann::json result = host.eval(typing_script(kRounds));
        const auto times = result["times"].get<std::vector<double>>();
        std::printf("%-28s %8zu %11.1f %11.1f %11.1f %9d\n", "filter, sort and render", records,
                    percentile(times, 0.5), percentile(times, 0.9), percentile(times, 1.0),
                    result["narrowest"].get<int>());
        std::fflush(stdout);
    }
    return 0;
}
