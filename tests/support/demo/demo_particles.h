// The demo tree's weapon-visual and particle textures: muzzle flashes and
// streaks, the 16 frames of the impact animation, the bolt, tractor-beam,
// lightning, smoke, fire and snow sprites.
#pragma once
#include <cstdint>
#include <filesystem>

namespace test_support {

// The muzzle flashes' and bolts' magenta, told apart from the sky, the hulls
// and the green of the displays.
inline constexpr uint32_t kDemoMuzzleRgba = 0xFF30FFFF;
// The exploding craft's flying pieces: a rose unlike the explosions' orange,
// the bolts' magenta, the hull impacts' cyan and yellow and the HUD's green.
inline constexpr uint32_t kDemoSparkRgba = 0xFF90B0FF;

void write_demo_particles(const std::filesystem::path& dir);

}  // namespace test_support
