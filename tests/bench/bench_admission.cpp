// Prints the cost of one admission check of a facility command from window `main`.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "config/permissions.hpp"

namespace {

// The clock is read once on each side of the whole loop, so its own cost is spread over all
// rounds. `rounds` must not be zero, since it is the divisor. The index goes to `call` so that it
// can vary its input.
template <class F>
double nanoseconds_per_call(std::size_t rounds, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < rounds; ++i) call(i);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(rounds);
}

}  // namespace

int main() {
    const fw::acl::RuntimeAuthority authority(tovrandel::config::build_manifest_map(),
                                              tovrandel::config::build_main_capability());
    const fw::acl::Origin origin{true, "tovrandel://localhost/"};
    std::vector<std::string> names;
    for (const auto& [name, entries] : authority.capability().allowed) names.push_back(name);

    constexpr std::size_t rounds = 2'000'000;
    std::size_t admitted = 0;
    const double admit = nanoseconds_per_call(rounds, [&](std::size_t i) {
        // Taking the names in turn keeps the figure from resting on one command's place in the
        // table. The results are summed and printed at the end, so the calls cannot be optimised
        // away as unused.
        admitted += authority.resolve_access(names[i % names.size()], "main", "main", origin).has_value();
    });
    const double refuse = nanoseconds_per_call(rounds, [&](std::size_t) {
        admitted += authority.resolve_access("plugin:window|set_title", "main", "main", origin).has_value();
    });
    // The command is resolved once, outside the timed loop, so that the figure covers the scope
    // check alone.
    const auto open_url = authority.resolve_access("plugin:opener|open_url", "main", "main", origin).value();
    const double scope = nanoseconds_per_call(rounds / 10, [&](std::size_t) {
        admitted += authority.scope_permits(open_url, "url", "https://example.com/some/page?q=1").value();
    });

    std::printf("admission check, admitted (134 commands round robin): %.1f ns\n", admit);
    std::printf("admission check, refused:                             %.1f ns\n", refuse);
    std::printf("scope check of an address (open_url):                 %.1f ns\n", scope);
    // With every listed command admitted, the title command refused and the address permitted,
    // this prints 2,000,000 + 0 + 200,000 = 2200000. Another number means that a loop timed a
    // different outcome from the one its label names.
    std::printf("(%zu admitted)\n", admitted);
    return 0;
}
