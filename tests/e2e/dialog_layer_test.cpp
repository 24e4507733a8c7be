// What the page draws beneath its dialogs, and the small components' classes as the engine applies them.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "page_driver.hpp"

namespace {

using e2e::Host;
using nlohmann::json;
using namespace std::chrono_literals;

// A picture of the window's page, taken once the page has drawn two more frames.
std::filesystem::path snapshot(Host& host, const std::filesystem::path& folder, const std::string& name) {
    if (!host.wait_until("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))"))
        throw std::runtime_error("the page drew no frame");
    auto path = folder / (name + ".png");
    auto answer = host.request({{"op", "snapshot"}, {"path", path.string()}});
    if (!answer.value("ok", false)) throw std::runtime_error(answer.value("error", std::string("snapshot failed")));
    return path;
}

// How much the brightness changes from pixel to pixel in rows `top` to `bottom`: high where text and
// edges are sharp, low where they are blurred.
double sharpness(const std::filesystem::path& png, int top, int bottom) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + png.string());
    const int width = cairo_image_surface_get_width(image), stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    auto brightness = [&](int x, int y) {
        const unsigned char* pixel = data + std::ptrdiff_t(y) * stride + 4 * x;
        return int(pixel[0]) + int(pixel[1]) + int(pixel[2]);
    };
    double total = 0;
    for (int y = top; y < bottom - 1; ++y) {
        for (int x = 0; x < width - 1; ++x) {
            total += std::abs(brightness(x + 1, y) - brightness(x, y)) +
                     std::abs(brightness(x, y + 1) - brightness(x, y));
        }
    }
    cairo_surface_destroy(image);
    return total;
}

TEST(DialogLayer, ThePageBeneathAnOpenDialogIsBlurredAndSharpAgainWhenItCloses) {
    Host host(e2e::with_links(json::array(
        {e2e::link_record("a", "Alpha", "/srv/alpha"), e2e::link_record("b", "Beta", "https://example.org/")})));
    e2e::wait_for_toolbar(host);
    ASSERT_TRUE(e2e::wait_for_shown(host, {"a", "b"}));
    const auto folder = e2e::make_temp_dir("tovrandel-dialog-layer");

    // The toolbar rows lie above the dialog's card, so only the layer covers them.
    const int top = 8, bottom = 110;
    const double before = sharpness(snapshot(host, folder, "before"), top, bottom);
    e2e::click(host, "button[aria-label=\"グループ追加\"]");
    ASSERT_TRUE(host.wait_until("document.querySelector('[role=dialog]') !== null"));
    const double open = sharpness(snapshot(host, folder, "open"), top, bottom);
    e2e::click_text(host, "キャンセル");
    ASSERT_TRUE(host.wait_until("document.querySelector('[role=dialog]') === null"));
    const double after = sharpness(snapshot(host, folder, "after"), top, bottom);
    std::filesystem::remove_all(folder);

    ASSERT_GT(before, 0);
    // The layer's tint alone keeps 60 % of every step in brightness; the blur smooths most of the rest.
    EXPECT_LT(open, 0.3 * before) << "open " << open << ", before " << before;
    EXPECT_NEAR(after, before, 0.05 * before);
}

TEST(ComponentStyles, ACallersUtilityClassWinsOverTheButtonsSizeClass) {
    Host host;
    e2e::wait_for_toolbar(host);
    // The view switch's buttons are of the icon size (2.25rem) narrowed by the caller to 2rem.
    const json widths = host.eval(
        "return [...document.querySelectorAll('[role=group][aria-label=\"表示\"] button')]"
        ".map((b) => b.getBoundingClientRect().width);");
    EXPECT_EQ(widths, json::array({32, 32}));
    const json add = host.eval(
        "return document.querySelector('button[aria-label=\"グループ追加\"]').getBoundingClientRect().width;");
    EXPECT_EQ(add, 36);
}

}  // namespace
