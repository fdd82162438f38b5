// velmor-icon: writes the game's icon as a PNG (used by the install step).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/sprites.h"
#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/fonts.h"

// Exits with 2 for wrong arguments, 1 when the PNG cannot be saved and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmor-icon FILE.png SIZE\n");
        return 2;
    }
    int size = std::atoi(argv[2]);
    // atoi gives 0 for text without a leading number, so the lower bound refuses that too.
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "velmor-icon: SIZE must be from 16 to 1024, not '%s'\n", argv[2]);
        return 2;
    }
    velmor::Assets assets;
    // Declared before art, which is given its address, so it is destroyed after it.
    velmor::FontLibrary fonts;
    velmor::ArtRasterizer art(&fonts);
    velmor::Image icon = art.rasterize(assets, velmor::appIcon(assets, size));
    return icon.savePng(argv[1]) ? 0 : 1;
}
