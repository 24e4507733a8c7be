/*
 * Pins the values built into the application: its identity and single window, page source,
 * security settings, package data and icons, and the context assembled from them. The records are
 * compared with literals, so a deliberate change to one of these settings has to be made here as
 * well. The icon checks also read files below TOVRANDEL_SOURCE_DIR, so they need the source folder
 * at run time.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <vector>

#include "config/app_configuration.hpp"
#include "config/build_app_context.hpp"

namespace {

using tovrandel::config::app_configuration;

TEST(AppConfiguration, IdentityAndTheOneWindow) {
    const auto config = app_configuration();
    EXPECT_EQ(config.product_name, "Tovrandel");
    EXPECT_EQ(config.version, "0.1.0");
    EXPECT_EQ(config.identifier, "com.tovrandel.app");
    // The test must stop here when the list is empty, because the next line takes a reference to
    // the first entry.
    ASSERT_EQ(config.windows.size(), 1u);
    const auto& main = config.windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.title, config.product_name);
    EXPECT_EQ(main.width, 820);
    EXPECT_EQ(main.height, 840);
    // The page is held as a path inside the application, not as a full web address.
    EXPECT_EQ(main.url, fw::PageAddress{fw::AppPage{"index.html"}});
    EXPECT_TRUE(main.create && main.visible && main.focus && main.decorations && main.resizable);
    EXPECT_FALSE(main.maximized || main.center || main.x || main.y);
}

TEST(AppConfiguration, PageSourceSecurityPackagingAndFacilities) {
    const auto config = app_configuration();
    const auto& dev = config.build.dev_url;
    EXPECT_EQ(dev.scheme, "http");
    EXPECT_EQ(dev.host, "localhost");
    EXPECT_EQ(dev.port, 1420);
    EXPECT_EQ(dev.path, "/");
    EXPECT_EQ(config.build.frontend_dist, std::filesystem::path("../build"));

    // Both policies are absent, which is a different state from a policy that is present but
    // empty.
    EXPECT_FALSE(config.security.content_security_policy);
    EXPECT_FALSE(config.security.dev_content_security_policy);
    EXPECT_TRUE(config.security.extra_headers.empty());
    EXPECT_FALSE(config.security.local_file_protocol.enabled);
    EXPECT_TRUE(config.security.local_file_protocol.allowed_paths.empty());
    EXPECT_TRUE(config.security.capabilities.empty());
    EXPECT_EQ(config.page_names, (fw::PageNames{"tovrandel", "__TOVRANDEL_IPC__", "__TOVRANDEL_EVENTS__"}));

    EXPECT_EQ(config.bundle.icons,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                        "icons/icon.icns", "icons/icon.ico"}));
    // The configuration only holds relative names, so each one is looked up below the source
    // folder to catch an entry whose file was moved or renamed.
    for (const auto& icon : config.bundle.icons) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(TOVRANDEL_SOURCE_DIR) / icon)) << icon;
    }
    // An empty object, not null: the two compare as different JSON values.
    EXPECT_EQ(config.plugins, nlohmann::json::object());
}

TEST(PackageInfo, NameAndVersion) {
    const auto info = tovrandel::config::package_info();
    EXPECT_EQ(info.name, "Tovrandel");
    // The version is parsed into numbers here, while the configuration keeps the text "0.1.0";
    // both have to change together.
    EXPECT_EQ(info.version, (fw::SemVer{0, 1, 0, "", ""}));
    EXPECT_EQ(info.package_name, "tovrandel");
    EXPECT_FALSE(info.authors.empty());
    EXPECT_FALSE(info.description.empty());
}

// Decodes a PNG into tightly packed RGBA bytes, row after row. When the file cannot be read it
// records a failure and returns an empty vector, so the caller has to check the size before using
// the result.
std::vector<std::uint8_t> png_rgba(const std::string& path) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!pixbuf) {
        ADD_FAILURE() << path << ": " << error->message;
        g_error_free(error);
        return {};
    }
    // The copy below takes four bytes for each pixel, which is only right when the image has an
    // alpha channel.
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
    std::vector<std::uint8_t> out;
    const int width = gdk_pixbuf_get_width(pixbuf);
    const auto* data = gdk_pixbuf_read_pixels(pixbuf);
    for (int row = 0; row < gdk_pixbuf_get_height(pixbuf); ++row) {
        // Rows may be padded in memory, so each one starts at a multiple of the row stride, while
        // only width * 4 bytes of it are pixels. Copying the buffer in one piece could carry the
        // padding along.
        const auto* line = data + row * gdk_pixbuf_get_rowstride(pixbuf);
        out.insert(out.end(), line, line + width * 4);
    }
    g_object_unref(pixbuf);
    return out;
}

TEST(DefaultWindowIcon, IsConstant32By32RgbaUnlikeTheProgramIcon) {
    const auto icon = tovrandel::config::default_window_icon();
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    // 32 * 32 pixels at 4 bytes each make 4096.
    ASSERT_EQ(icon.rgba.size(), 4096u);
    EXPECT_EQ(tovrandel::config::default_window_icon().rgba.data(), icon.rgba.data());  // a view, not a copy
    // An icon of nothing but zero bytes would be fully transparent and would still pass the size
    // check.
    EXPECT_TRUE(std::ranges::any_of(icon.rgba, [](std::uint8_t byte) { return byte != 0; }));

    const auto program_icon = png_rgba(std::string(TOVRANDEL_SOURCE_DIR) + "/icons/32x32.png");
    // Without this check an unreadable file would give an empty vector, which differs from the
    // icon and would let the next line pass for the wrong reason.
    ASSERT_EQ(program_icon.size(), 4096u);
    EXPECT_FALSE(std::ranges::equal(icon.rgba, program_icon));
}

TEST(BuildAppContext, AssemblesTheRecord) {
    // One page with no content is enough, because only its key is looked at below.
    const fw::EmbeddedAsset page[] = {{"/index.html", {}, 0}};
    auto context = tovrandel::config::build_app_context(fw::EmbeddedAssets(fw::EmbeddedAssetTable{page, {}, {}}));

    EXPECT_EQ(context.config.identifier, "com.tovrandel.app");
    ASSERT_EQ(context.config.windows.size(), 1u);
    EXPECT_EQ(context.package_info.version, (fw::SemVer{0, 1, 0, "", ""}));

    EXPECT_FALSE(context.app_icon);
    EXPECT_FALSE(context.tray_icon);
    EXPECT_FALSE(context.facility_global_scripts);
    ASSERT_TRUE(context.default_window_icon);
    // The same address shows that the context refers to the built-in pixels and holds no second
    // copy.
    EXPECT_EQ(context.default_window_icon->rgba.data(), tovrandel::config::default_window_icon().rgba.data());

    ASSERT_TRUE(context.runtime_authority);
    // These totals are exact, so adding or removing a manifest, an allowed entry or a scope store
    // means updating the number here.
    EXPECT_EQ(context.runtime_authority->manifests().size(), 18u);
    EXPECT_EQ(context.runtime_authority->capability().allowed.size(), 134u);
    EXPECT_EQ(context.runtime_authority->command_scope_stores().size(), 7u);

    ASSERT_TRUE(context.assets);
    std::vector<std::string> keys;
    // The key arrives as a string_view, so it is copied into a string that can be kept after the
    // callback returns.
    context.assets->iterate([&](std::string_view key, std::span<const std::uint8_t>) { keys.emplace_back(key); });
    EXPECT_EQ(keys, std::vector<std::string>{"/index.html"});  // the record handed in
}

}  // namespace
