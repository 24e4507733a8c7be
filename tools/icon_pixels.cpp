// Turns PNG renderings of an icon into C++ source holding their RGBA pixels.
//
// usage: icon_pixels OUTPUT_CPP HEADER QUALIFIED_FUNCTION DRAWING PNG...
// The output defines `std::vector<fw::Image> QUALIFIED_FUNCTION()`, declared in HEADER,
// with one image per PNG in the order given; DRAWING only names the source in a comment.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

Pixels read_png(const std::string& path) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!pixbuf) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot read " + path + ": " + message);
    }
    GdkPixbuf* with_alpha = gdk_pixbuf_get_has_alpha(pixbuf) ? g_object_ref(pixbuf)
                                                             : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    Pixels pixels{gdk_pixbuf_get_width(with_alpha), gdk_pixbuf_get_height(with_alpha), {}};
    const int stride = gdk_pixbuf_get_rowstride(with_alpha);
    const guint8* data = gdk_pixbuf_read_pixels(with_alpha);
    for (int y = 0; y < pixels.height; ++y) {
        const guint8* row = data + static_cast<std::size_t>(y) * stride;
        pixels.rgba.insert(pixels.rgba.end(), row, row + pixels.width * 4);
    }
    g_object_unref(with_alpha);
    g_object_unref(pixbuf);
    return pixels;
}

std::string array_of(const std::string& name, const Pixels& pixels) {
    std::ostringstream out;
    out << "constexpr std::array<std::uint8_t, " << pixels.rgba.size() << "> " << name << "{\n";
    for (std::size_t i = 0; i < pixels.rgba.size(); ++i) {
        out << (i % 16 == 0 ? "    " : " ") << static_cast<int>(pixels.rgba[i]) << ",";
        if (i % 16 == 15 || i + 1 == pixels.rgba.size()) out << "\n";
    }
    out << "};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: icon_pixels OUTPUT_CPP HEADER QUALIFIED_FUNCTION DRAWING PNG...\n";
        return 2;
    }
    try {
        const std::string function = argv[3];
        const auto split = function.rfind("::");
        const std::string ns = split == std::string::npos ? "" : function.substr(0, split);
        const std::string name = split == std::string::npos ? function : function.substr(split + 2);

        std::ostringstream source;
        source << "// Generated at build time by icon_pixels from " << argv[4] << "; do not edit.\n"
               << "#include <array>\n#include <cstdint>\n#include <vector>\n\n#include \"" << argv[2] << "\"\n\n";
        if (!ns.empty()) source << "namespace " << ns << " {\n";
        source << "namespace {\n\n";
        std::ostringstream images;
        for (int i = 5; i < argc; ++i) {
            Pixels pixels = read_png(argv[i]);
            const std::string array = "pixels_" + std::to_string(i - 5);
            source << array_of(array, pixels) << "\n";
            images << "{" << pixels.width << ", " << pixels.height << ", " << array << "}, ";
        }
        source << "}  // namespace\n\nstd::vector<fw::Image> " << name << "() { return {" << images.str() << "}; }\n";
        if (!ns.empty()) source << "\n}  // namespace " << ns << "\n";

        std::ofstream out(argv[1], std::ios::binary);
        out << source.str();
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& failure) {
        std::cerr << "icon_pixels: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
