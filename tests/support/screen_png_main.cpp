// screen_png IN.xwd OUT.png WIDTH HEIGHT: an X screen dump (xwd -root) as a
// PNG of that size, each pixel the average of the screen pixels it covers
// (the screenshot script's shrink of the 1024 x 768 game to the README's size).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: screen_png IN.xwd OUT.png WIDTH HEIGHT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const test_support::screen_image screen = test_support::read_xwd(bytes);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (screen.empty() || width < 1 || height < 1 || width > screen.width() || height > screen.height()) {
        std::fprintf(stderr, "screen_png: %s is no screen dump of at least %d x %d\n", argv[1], width, height);
        return 1;
    }
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int x0 = x * screen.width() / width, x1 = (x + 1) * screen.width() / width;
            const int y0 = y * screen.height() / height, y1 = (y + 1) * screen.height() / height;
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint32_t c = screen.at(sx, sy);
                    sum[0] += c >> 16 & 0xff, sum[1] += c >> 8 & 0xff, sum[2] += c & 0xff;
                }
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((sum[k] + n / 2) / n);
            p[3] = 255;
        }
    test_support::write_file(argv[2], test_support::png_file(width, height, rgba));
    return 0;
}
