#include "tests/support/demo/demo_particles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

namespace {

// A picture in the colour rgba (kDemoMuzzleRgba's magenta unless given)
// whose level at (u, v), both 0-1 across the picture from its first row, is
// glow(u, v): in its colour for the additive bolts, in its alpha for the
// blended sprites.
template <class Glow>
std::string glow_tga(int width, int height, bool in_alpha, Glow glow, uint32_t rgba_colour = kDemoMuzzleRgba) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float k = std::clamp(glow((x + 0.5f) / width, (y + 0.5f) / height), 0.0f, 1.0f);
            const float colour = in_alpha ? 1.0f : k;
            for (int shift : {24, 16, 8}) rgba.push_back(uint8_t(float(rgba_colour >> shift & 0xff) * colour));
            rgba.push_back(uint8_t(255.0f * (in_alpha ? k : 1.0f)));
        }
    return tga_file(width, height, rgba);
}

// 1 at the middle, 0 at the edge of the inscribed circle and beyond.
float round_glow(float u, float v) {
    const float du = u - 0.5f, dv = v - 0.5f;
    const float r = 2.0f * std::sqrt(du * du + dv * dv);
    return r < 1.0f ? (1.0f - r) * (1.0f - r) * 1.6f : 0.0f;
}

}  // namespace

void write_demo_particles(const std::filesystem::path& dir) {
    // Muzzle flashes and streaks: a soft round glow fading out to its edge.
    const std::string flash = glow_tga(16, 16, true, round_glow);
    for (int n = 1; n <= 6; ++n) {
        write_file(dir / ("muzzle" + std::to_string(n) + ".tga"), flash);
        write_file(dir / ("muzzle" + std::to_string(n) + "b.tga"), flash);
    }
    // The laser bolt, added onto the scene: across (u) a bright core with
    // soft sides, along (v) brightest at its head, fading to a quarter at
    // its tail toward the gun.
    write_file(dir / "gunshot01.tga", glow_tga(16, 32, false, [](float u, float v) {
                   const float across = std::min(1.0f, 1.5f * (1.0f - std::fabs(2.0f * u - 1.0f)));
                   return across * (1.0f - 0.75f * v);
               }));
    // The sprite of the pieces an exploding craft throws out (their model's
    // SINGLEFRAME tag names it): a small rose spark.
    write_file(dir / "spark.tga", glow_tga(16, 16, true, round_glow, kDemoSparkRgba));
    // The impact animation fades from white to dark orange over its 16 frames.
    for (int f = 0; f < 16; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.tga", f);
        const uint32_t level = uint32_t(255 - f * 12);
        write_file(dir / name, tga_file(8, 8, solid_rgba(8, 8, level << 24 | (level / 2) << 16 | 0x20FF)));
    }
    write_file(dir / "TBTRAIL.TGA", tga_file(8, 8, solid_rgba(8, 8, 0x80C0FFFF)));
    write_file(dir / "lightning.tga", tga_file(8, 8, solid_rgba(8, 8, 0xE0E0FFFF)));
    write_file(dir / "particle_smoke1.tga", tga_file(8, 8, solid_rgba(8, 8, 0x60606080)));
    write_file(dir / "particle_fire1.tga", tga_file(8, 8, solid_rgba(8, 8, 0xFF8020FF)));
    write_file(dir / "particle_snow.tga", tga_file(8, 8, solid_rgba(8, 8, 0xFFFFFFC0)));
}

}  // namespace test_support
