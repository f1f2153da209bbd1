// Paints the game's icons as PNG files for the browser build's home-screen manifest, in the
// colours of the first theme. Usage: icon_painter <assets dir> <output dir> [<colours file>]
//
// Writes icon-192.png and icon-512.png (rounded squares), icon-maskable-512.png (the motif inside
// the safe circle, for launchers that cut their own shape) and apple-touch-icon.png (180 px, full
// bleed). The colours file gets the manifest's theme and background colours as JSON.
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "tools/icons/icon_painter.h"
#include "tools/icons/icon_palette.h"

namespace {

struct IconFile {
    const char* name;
    int size;
    icons::IconStyle style;
};

constexpr IconFile kIcons[] = {
    {"icon-192.png", 192, icons::IconStyle::Rounded},
    {"icon-512.png", 512, icons::IconStyle::Rounded},
    {"icon-maskable-512.png", 512, icons::IconStyle::Maskable},
    {"apple-touch-icon.png", 180, icons::IconStyle::FullBleed},
};

bool WritePng(const std::filesystem::path& path, const icons::IconImage& image) {
    return stbi_write_png(path.string().c_str(), image.size, image.size, 4, image.rgba.data(),
                          image.size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: icon_painter <assets dir> <output dir> [<colours file>]\n");
        return 2;
    }
    const engine::Assets assets{std::filesystem::path(argv[1])};
    const std::optional<icons::IconPalette> palette = icons::ReadIconPalette(assets);
    if (!palette) return 1;  // the reason is logged, naming the file and the field
    const std::filesystem::path dir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "icon_painter: cannot make %s: %s\n", dir.string().c_str(),
                     error.message().c_str());
        return 1;
    }
    const icons::IconPainter painter(*palette);
    for (const IconFile& icon : kIcons) {
        if (!WritePng(dir / icon.name, painter.Paint(icon.size, icon.style))) {
            std::fprintf(stderr, "icon_painter: cannot write %s\n", (dir / icon.name).string().c_str());
            return 1;
        }
    }
    if (argc == 4) {
        // The status bar takes the top of the theme's sky; a launcher's splash screen its foot.
        std::ofstream colours(argv[3], std::ios::trunc);
        colours << "{\"theme_color\": \"" << icons::HexColor(palette->backgroundTop)
                << "\", \"background_color\": \"" << icons::HexColor(palette->backgroundBottom) << "\"}\n";
        if (!colours.flush()) {
            std::fprintf(stderr, "icon_painter: cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
