/*
 * Paints Terra's surface and the six sky box faces pixel by pixel and writes them beside the
 * skybox.ini that names the sky and gives each face a colour. The face number 0 to 5 is the shared
 * key: it picks the star pattern, the marked stars' colour, the file suffix and the ini line. The
 * two sky checks at the end look for the same dark blue in a grabbed screen, so the painted colour
 * and their limits must change together.
 */
#include "tests/support/demo/demo_scenery.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {
namespace {

void put(std::vector<uint8_t>& rgba, size_t i, uint32_t rgb) {
    rgba[i * 4] = uint8_t(rgb >> 16), rgba[i * 4 + 1] = uint8_t(rgb >> 8), rgba[i * 4 + 2] = uint8_t(rgb);
    rgba[i * 4 + 3] = 255;
}

// Ochre continents on a blue ocean under white polar caps.
std::string terra_texture() {
    const int w = 256, h = 128;
    DdsSpec spec;
    spec.width = w, spec.height = h;
    spec.data.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Longitude makes one full turn and enters the sines only as whole multiples, so the
            // left and right edges join without a seam. Latitude runs from -pi/2 at row 0 to 0 at
            // row 64, which puts the caps past 1.25 on rows 0 to 13 and 115 to 127.
            const double lon = x * 6.2831853 / w, lat = (y - h / 2) * 3.14159265 / h;
            const double land = std::sin(lon * 2.0 + 0.7) * std::cos(lat * 3.0) + 0.6 * std::sin(lon * 5.0 + lat * 4.0);
            uint32_t argb = land > 0.55 ? 0xffb08848u : 0xff1e3c96u;
            if (std::fabs(lat) > 1.25) argb = 0xffe8e8f0u;
            const size_t i = (size_t(y) * w + x) * 4;
            spec.data[i] = uint8_t(argb), spec.data[i + 1] = uint8_t(argb >> 8);
            spec.data[i + 2] = uint8_t(argb >> 16), spec.data[i + 3] = uint8_t(argb >> 24);
        }
    return dds_file(spec);
}

// A dark blue face with a scatter of stars (a fixed pattern per face); every
// third star takes the face's own colour, so a view shows which face it faces.
std::string sky_face(int face) {
    const int n = 256;
    std::vector<uint8_t> rgba(size_t(n) * n * 4);
    for (size_t i = 0; i < size_t(n) * n; ++i) put(rgba, i, kDemoSkyColour);
    uint32_t seed = 12345u + uint32_t(face) * 7919u;
    for (int s = 0; s < 90; ++s) {
        seed = seed * 1103515245u + 12345u;
        // The result lies in 1 to 254, so the 2 x 2 star's second column, like its second row
        // below, stays inside the 256-pixel face.
        const int x = int(seed >> 8) % (n - 2) + 1;
        seed = seed * 1103515245u + 12345u;
        const int y = int(seed >> 8) % (n - 2) + 1;
        const uint32_t star = s % 3 == 0 ? kDemoSkyFaceStar[face] : 0xc8d0ffu;
        put(rgba, size_t(y) * n + x, star);
        put(rgba, size_t(y) * n + x + 1, star);
        put(rgba, size_t(y + 1) * n + x, star);
        put(rgba, size_t(y + 1) * n + x + 1, star);
    }
    return png_file(n, n, rgba);
}

}  // namespace

void write_demo_scenery(const std::filesystem::path& dir) {
    write_file(dir / "Terra.dds", terra_texture());
    const char* suffixes[6] = {"_BK", "_FR", "_LF", "_RT", "_DN", "_UP"};
    for (int f = 0; f < 6; ++f) write_file(dir / (std::string(kDemoSkyName) + suffixes[f] + ".png"), sky_face(f));
    // A name line, then six "red green blue" lines: back, front, left, right, down, up.
    std::string ini = std::string(kDemoSkyName) + "\r\n";
    for (int f = 0; f < 6; ++f) ini += f == 4 ? "20 24 40\r\n" : "10 16 48\r\n";
    write_file(dir / "skybox.ini", ini);
}

bool demo_sky_pixel(uint32_t c) {
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    // The painted 0x0a1030 is 10, 16, 48 and passes, as 48 exceeds both 25 and 26; a star's
    // 0xc8d0ff fails on b <= 90.
    return b >= 30 && b <= 90 && b > r + 15 && b > g + 10;
}

double demo_sky_share(const screen_image& s, const screen_rect& r) {
    int sky = 0, all = 0;
    for (int y = r.y; y < r.y + r.height; y += 4)
        for (int x = r.x; x < r.x + r.width; x += 4, ++all) sky += demo_sky_pixel(s.at(x, y)) ? 1 : 0;
    // An empty rectangle samples nothing and gives 0.
    return all ? double(sky) / all : 0.0;
}

}  // namespace test_support
