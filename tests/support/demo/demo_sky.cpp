#include "tests/support/demo/demo_sky.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/image_decode.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// rgba rows top to bottom from a texel function giving 0xAARRGGBB.
std::vector<uint8_t> picture(int size, const std::function<uint32_t(int x, int y)>& texel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t c = texel(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
        }
    return rgba;
}

uint32_t grey(double level, double alpha) {
    const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(alpha) << 24 | byte(level) * 0x010101u;
}

// Sines of whole periods across the tile, so the pattern repeats seamlessly.
double waves(int x, int y, int size, const std::vector<std::pair<int, int>>& periods) {
    double sum = 0;
    int k = 0;
    for (const auto& [fx, fy] : periods) {
        const double phase = k++ * 1.7;
        sum += std::sin(kTwoPi * (fx * x + fy * y) / size + phase) / (1 + std::abs(fx) + std::abs(fy));
    }
    return sum;
}

void write_png(const std::filesystem::path& path, int size, const std::vector<uint8_t>& rgba) {
    platform::image_write_png(path.string(), size, size, rgba.data());
}

}  // namespace

void write_demo_sky_pictures(const std::filesystem::path& dir) {
    // The sun: a white disc whose edge softens over its outer quarter.
    write_png(dir / "Sun.png", 64, picture(64, [](int x, int y) {
                  const double r = std::hypot(x - 31.5, y - 31.5) / 32.0;
                  return grey(1.0, (1.0 - r) * 4.0);
              }));
    // Its glow: warm white fading from the middle.
    write_png(dir / "Flare.png", 128, picture(128, [](int x, int y) {
                  const double r = std::min(1.0, std::hypot(x - 63.5, y - 63.5) / 64.0);
                  const double f = (1.0 - r) * (1.0 - r);
                  const auto c = [&](double v) { return static_cast<uint32_t>(std::lround(v * f * 255.0)); };
                  return 0xFF000000u | c(1.0) << 16 | c(0.9) << 8 | c(0.7);
              }));
    // Ripples round mid-grey, the water's normal level.
    write_png(dir / "PerlinBump.png", 128, picture(128, [](int x, int y) {
                  const double w = waves(x, y, 128, {{1, 2}, {3, -1}, {-2, 5}, {7, 3}, {-9, 11}});
                  return grey(0.5 + 0.3 * w, 1.0);
              }));
    // The flat layer: white cover in patches with clear sky between, about
    // half the sky. The layer spreads the picture over 80,000 units, so a
    // patch of some 25 texels is a cloud of 8,000 units, several to a view.
    const std::vector<uint8_t> cover = picture(256, [](int x, int y) {
        const double w = waves(x, y, 256, {{3, 4}, {-5, 3}, {6, -5}, {-7, -8}, {10, 4}, {4, -11}, {13, 9}});
        return grey((w + 0.02) * 4.5, 1.0);
    });
    write_file(dir / "cloudsRGB.tga", tga_file(256, 256, cover));
    // The puffs: in each 32-texel tile of the atlas a soft round puff, white
    // and thin (a cluster stacks ten), its alpha falling to nothing at the
    // tile's edge; every tile a little different in size.
    write_png(dir / "clouds.png", 128, picture(128, [](int x, int y) {
                  const int tile = (y / 32) * 4 + x / 32;
                  const double radius = 12.0 + tile % 5;
                  const double r = std::hypot(x % 32 - 15.5, y % 32 - 15.5) / radius;
                  return grey(1.0, 0.4 * (1.0 - r * r));
              }));
}

}  // namespace test_support
