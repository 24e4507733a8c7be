// Throughput of the link list reader beside a general JSON parser on the same bytes.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <string>

#include "lib/link_list_reader.hpp"

namespace {

// A document as the page writes it: eight members per record, sorted, indented by two.
std::string page_document(std::size_t records) {
    nlohmann::json links = nlohmann::json::array();
    for (std::size_t i = 0; i < records; ++i) {
        const bool group = i % 10 == 0;
        nlohmann::json ids = nlohmann::json::array();
        if (group) {
            // A group lists the next three records, and the bound stops it at the end of the
            // document: with 2 records, group 0 lists only "id-1".
            for (std::size_t j = 1; j <= 3 && i + j < records; ++j) ids.push_back("id-" + std::to_string(i + j));
        }
        // The number added to the id starts at twelve digits and keeps that width for these record
        // counts, so every id has the same length.
        links.push_back({{"category", group ? "Group" : "Web"},
                         {"id", "7c9e6679-7425-40de-944b-" + std::to_string(100000000000 + i)},
                         {"isFavorite", i % 7 == 0},
                         {"isGroup", group},
                         {"isPinned", i % 5 == 0},
                         {"linkIds", ids},
                         {"name", "Link number " + std::to_string(i) + " \u30e1\u30e2"},
                         {"path", group ? "" : "https://example.org/pages/" + std::to_string(i) + "?q=a%20b"}});
    }
    // nlohmann's default object keeps its members sorted by name, which gives the order the page
    // writes. `dump` leaves the two katakana letters in each name as UTF-8, so both parsers also
    // meet multi-byte text.
    return nlohmann::json{{"links", links}}.dump(2);
}

// Seconds per run of `parse`, over enough runs to take about half a second.
template <class Parse>
double seconds_per_run(Parse&& parse) {
    using clock = std::chrono::steady_clock;
    std::size_t runs = 0;
    const auto start = clock::now();
    std::chrono::duration<double> elapsed{};
    // The body runs before the test, so even a parse longer than half a second is measured once.
    // At 0.2 s a parse the loop stops after the third run, and 0.6 s over 3 runs gives 0.2 s.
    do {
        parse();
        ++runs;
        elapsed = clock::now() - start;
    } while (elapsed.count() < 0.5);
    return elapsed.count() / static_cast<double>(runs);
}

}  // namespace

int main() {
    std::printf("%10s %10s %14s %14s %7s\n", "records", "bytes", "reader MB/s", "nlohmann MB/s", "ratio");
    for (const std::size_t records : {1'000, 10'000, 100'000}) {
        const std::string text = page_document(records);
        const auto check = tovrandel::parse_link_data(text);
        // The reader's result is checked once before timing, so that a failed or short parse is
        // never reported as a speed. It also lets the timed loop take the value without testing
        // for an error.
        if (!check.ok() || check.value().size() != records) {
            std::fprintf(stderr, "reader failed on %zu records: %s\n", records,
                         check.ok() ? "wrong count" : check.error().c_str());
            return 1;
        }
        std::size_t sink = 0;
        // Both sides parse the same text from scratch in each run and add their record count to
        // `sink`, which keeps the work from being dropped as unused.
        const double reader = seconds_per_run([&] { sink += tovrandel::parse_link_data(text).value().size(); });
        const double general = seconds_per_run([&] { sink += nlohmann::json::parse(text)["links"].size(); });
        const double megabytes = static_cast<double>(text.size()) / 1e6;
        // The ratio divides seconds by seconds, so above 1 the reader is the faster: 0.020 s for
        // the general parser against 0.005 s for the reader prints 4.0x.
        std::printf("%10zu %10zu %14.1f %14.1f %6.1fx\n", records, text.size(), megabytes / reader, megabytes / general,
                    general / reader);
        if (sink == 0) return 1;
    }
}
